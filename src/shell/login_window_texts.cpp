#include "shell/login_window_texts.hpp"

namespace jhc {

std::string LoginAddress(std::string_view marketplaceLoginHost) {
  return "https://" + std::string(marketplaceLoginHost) + "/";
}

}  // namespace jhc
