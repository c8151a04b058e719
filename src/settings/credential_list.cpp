#include "settings/credential_list.hpp"

#include <ostream>

namespace jhc {

std::ostream& operator<<(std::ostream& out, const ServiceCredential& credential) {
  return out << "ServiceCredential{" << credential.appKey << ", " << credential.appSecret << "}";
}

}  // namespace jhc
