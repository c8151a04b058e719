# The Debian package, made by CPack from the install rules (scripts/package):
# its library dependencies come from dpkg-shlibdeps over the programs (the
# web engine's helper process among them); a Chinese font is named besides,
# since no program links one and every text is Chinese, and Qt's Chinese
# catalogues, which the desktop program loads at start.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME juhuocang)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "聚货仓")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "聚货仓淘宝店铺货品搬运台: copies Taobao and Tmall items into Taobao Assistant data packages")
set(CPACK_PACKAGE_DESCRIPTION
    "The desktop program juhuocang and the command-line program juhuocang-cli read marketplace item, shop and category pages and write a Taobao Assistant data package (a CSV file in the 4.X, 5.X or current layout with its picture folder), with help pages in Chinese.")
set(CPACK_PACKAGE_CONTACT "juhuocang maintainers <juhuocang@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
