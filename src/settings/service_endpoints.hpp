#pragma once
// The services the program asks, one row each: the name of the start-up
// setting, whether it is a host or a base address, the scheme and paths the
// program asks of it, and what it is for. The start-up reader, the service
// check, the sample marketplace's written configuration, the test fixtures
// and the shipped example all walk this table, so an endpoint is added or
// renamed in one place.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace jhc {

struct EndpointSettings;

enum class EndpointForm {
  Host,  // "host" or "host:port"; the program builds the addresses
  Base,  // a whole address the program appends to
};

// What the program asks of an endpoint, one role each.
enum class EndpointRole {
  ItemPage,            // marketplace item pages
  MallItemPage,        // mall item pages
  MobileDetail,        // the mobile detail and description services
  MobileDescription,   // the mobile description
  CategoryProperties,  // the category properties page
  Stock,               // the SKU stock service
  SecurityCheck,       // looked for in page titles only
  OpenPlatform,        // item data: the open platform
  ItemProxy,           // item data: the outside proxy
  DirectItem,          // item data: the direct service
  LoginPage,           // the desktop program's log-in window
  VendorPages,         // the vendor's pages
};

// The scheme the program asks a host with (a base names its own).
enum class EndpointScheme { Http, Https };

struct ServiceEndpoint {
  std::string_view name;   // the [Endpoints] key
  std::string_view title;  // the service's name in the check's lines (GBK)
  EndpointRole role;
  EndpointForm form;
  EndpointScheme scheme;
  std::string EndpointSettings::*field;
  std::string_view paths;    // what the program asks of it, for people
  std::string_view purpose;  // one line, for people
  // For a base: the path part of the sample marketplace's base, which the
  // program appends to ("/direct/item.htm?id="); empty for a host.
  std::string_view samplePath;
};

// Every endpoint a configuration must give, in the order of the example file.
std::span<const ServiceEndpoint> ServiceEndpoints();

// The row of name, or null.
const ServiceEndpoint* FindServiceEndpoint(std::string_view name);

// A port in digits, 1 to 65535.
std::optional<int> ParsePort(std::string_view text);

// "host" or "host:port" (an IPv6 address in brackets): the host and the port,
// 0 when none is given; nothing when the text is no such address. The one
// check of every host and port the start-up configuration names.
struct HostAndPort {
  std::string host;
  int port = 0;
};
std::optional<HostAndPort> ParseHostAndPort(std::string_view text);

// Whether the port of a whole address ("scheme://host:port/...") is one;
// text without a scheme and a host has no port to check.
bool AddressPortIsValid(std::string_view address);

// Whether endpoint name's value holds a usable host or port: a "...Host" is
// host or host:port, any other (a base or page address) names a host and port
// after its scheme.
bool EndpointValueIsValid(std::string_view name, std::string_view value);

}  // namespace jhc
