// Every picture the windows ask for is in the resources and draws something
// at the size it is shown.
#include <QtTest>

#include "app/widgets/pictures.hpp"

namespace jhc {

namespace {

// Share of pixels that are not fully transparent.
double CoveredShare(const QImage& image) {
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) ++covered;
  return double(covered) / (image.width() * image.height());
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPictureDrawsAtItsSize() {
    struct Case {
      QString path;
      QSize size;
      double minimumCover;  // banners and the splash fill their box; icons draw on a clear ground
    };
    std::vector<Case> cases{
        {BannerPath(BannerPicture::SingleMode), {695, 38}, 0.99},
        {BannerPath(BannerPicture::ListMode), {695, 38}, 0.99},
        {BannerPath(BannerPicture::ShopMode), {695, 38}, 0.99},
        {BannerPath(BannerPicture::Settings), {695, 38}, 0.99},
        {BannerPath(BannerPicture::Help), {695, 38}, 0.99},
        {PicturePath(Picture::Splash), {460, 280}, 0.99},
        {PicturePath(Picture::ChatButton), {90, 22}, 0.8},
        {PicturePath(Picture::LoginButton), {26, 24}, 0.2},
        {PicturePath(Picture::ExitIcon), {40, 40}, 0.5},
        {PicturePath(Picture::ProgramIcon), {128, 128}, 0.8},
    };
    for (int i = 0; i < 6; ++i) cases.push_back({NavigationIconPath(i), {128, 128}, 0.05});
    QSet<QString> paths;
    for (const Case& c : cases) {
      const QImage image = RenderPicture(c.path, c.size);
      QVERIFY2(!image.isNull(), qPrintable(c.path));
      QCOMPARE(image.size(), c.size);
      QVERIFY2(CoveredShare(image) >= c.minimumCover, qPrintable(c.path));
      paths.insert(c.path);
    }
    QCOMPARE(paths.size(), int(cases.size()));
    QVERIFY(BannerPath(BannerPicture::None).isEmpty());
    QVERIFY(NavigationIconPath(6).isEmpty());
    QVERIFY(RenderPicture(QStringLiteral(":/juhuocang/none.svg"), QSize(10, 10)).isNull());
    QVERIFY(!ProgramIcon().isNull());
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::PicturesTest)
#include "pictures_test.moc"
