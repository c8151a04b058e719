#pragma once
// Our own pictures (SVG in the program's resources), drawn at the size asked.
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

#include "shell/shell_model.hpp"

namespace jhc {

enum class Picture { Splash, ChatButton, LoginButton, ExitIcon, ProgramIcon };

// The resource path of each picture.
QString PicturePath(Picture picture);
QString BannerPath(BannerPicture banner);  // empty for BannerPicture::None
QString NavigationIconPath(int index);     // buttons 0 to 5

// The SVG drawn into a transparent image of size pixels; a null image when
// the resource is missing.
QImage RenderPicture(const QString& path, QSize size);
QImage RenderPicture(Picture picture, QSize size);

// The program's icon, also the tray icon, at the usual sizes.
QIcon ProgramIcon();

}  // namespace jhc
