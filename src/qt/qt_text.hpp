#pragma once
// The one place where the core's GBK text meets Qt's Unicode strings. The
// desktop program is compiled with GBK narrow literals like the core, so its
// own Chinese literals go through here too.
#include <QString>
#include <string>
#include <string_view>

namespace jhc {

QString QtText(std::string_view gbk);
std::string GbkText(const QString& text);

}  // namespace jhc
