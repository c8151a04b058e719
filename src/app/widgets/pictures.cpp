#include "app/widgets/pictures.hpp"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace jhc {

QString PicturePath(Picture picture) {
  switch (picture) {
    case Picture::Splash:
      return QStringLiteral(":/juhuocang/splash.svg");
    case Picture::ChatButton:
      return QStringLiteral(":/juhuocang/chat_button.svg");
    case Picture::LoginButton:
      return QStringLiteral(":/juhuocang/login_button.svg");
    case Picture::ExitIcon:
      return QStringLiteral(":/juhuocang/exit_icon.svg");
    case Picture::ProgramIcon:
      break;
  }
  return QStringLiteral(":/juhuocang/program_icon.svg");
}

QString BannerPath(BannerPicture banner) {
  switch (banner) {
    case BannerPicture::SingleMode:
      return QStringLiteral(":/juhuocang/banner_single.svg");
    case BannerPicture::ListMode:
      return QStringLiteral(":/juhuocang/banner_list.svg");
    case BannerPicture::ShopMode:
      return QStringLiteral(":/juhuocang/banner_shop.svg");
    case BannerPicture::Settings:
      return QStringLiteral(":/juhuocang/banner_settings.svg");
    case BannerPicture::Help:
      return QStringLiteral(":/juhuocang/banner_help.svg");
    case BannerPicture::None:
      break;
  }
  return {};
}

QString NavigationIconPath(int index) {
  static const char* const names[] = {"single", "list", "shop", "settings", "help", "exit"};
  if (index < 0 || index >= 6) return {};
  return QStringLiteral(":/juhuocang/nav_%1.svg").arg(QLatin1String(names[index]));
}

QImage RenderPicture(const QString& path, QSize size) {
  if (path.isEmpty() || !QFile::exists(path) || size.isEmpty()) return {};
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

QImage RenderPicture(Picture picture, QSize size) { return RenderPicture(PicturePath(picture), size); }

QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(QPixmap::fromImage(RenderPicture(Picture::ProgramIcon, QSize(side, side))));
  return icon;
}

}  // namespace jhc
