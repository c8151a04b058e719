#pragma once
// The [Endpoints] section of a start-up configuration, every endpoint of the
// table on a loopback address of its own, for tests that load one from disk.
#include <string>

#include "settings/service_endpoints.hpp"

namespace jhc::test {

// 127.0.0.N:8001 for the N-th endpoint of the table, a base as
// "http://127.0.0.N:8001/" + its sample path; then one vendor page.
inline std::string LoopbackEndpoints() {
  std::string out = "[Endpoints]\n";
  int n = 0;
  for (const ServiceEndpoint& e : ServiceEndpoints()) {
    const std::string host = "127.0.0." + std::to_string(++n) + ":8001";
    out += std::string(e.name) + "=" +
           (e.form == EndpointForm::Base ? "http://" + host + std::string(e.samplePath) : host) + "\n";
  }
  return out + "HelpPage=http://127.0.0.12:8001/help.htm\n";
}

// A self-signed certificate of no use beyond being one.
inline constexpr const char* kTestCaPem =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBlDCCATugAwIBAgIUem9mb+b9G2/3SWLXt9n2rCLpP/owCgYIKoZIzj0EAwIw\n"
    "HzEdMBsGA1UEAwwUamhjIHNldHRpbmdzIHRlc3QgQ0EwIBcNMjYxMjMxMTQwNDM4\n"
    "WhgPMjEyNjEyMDcxNDA0MzhaMB8xHTAbBgNVBAMMFGpoYyBzZXR0aW5ncyB0ZXN0\n"
    "IENBMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEICvSp+gMBcNXTu9qVI9WByGt\n"
    "q9HL1sV8F5Tf3VC56XRhTJAvIss3H1rPFFoI0OKSxUPA0y8Vg6ADTTq9dXHPnqNT\n"
    "MFEwHQYDVR0OBBYEFBNoCQCH4Ku/afGPQRNZzxGkvimQMB8GA1UdIwQYMBaAFBNo\n"
    "CQCH4Ku/afGPQRNZzxGkvimQMA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwID\n"
    "RwAwRAIgWqJO7/lRSfANNjbC0ZXwLL1OizUij7rIzoaBT43tykgCIDvruSMZIVon\n"
    "qyden7Ym6xfDO+Fc5BXX9oz8i21WvoGW\n"
    "-----END CERTIFICATE-----\n";

}  // namespace jhc::test
