#pragma once
// The pages and services of each kind of listener, as a table of path
// patterns and the answers they get, tried in order.
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "faults.hpp"
#include "pages.hpp"
#include "secrets.hpp"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace market {

enum class Listener {
  Market,    // the marketplace and the mall: items, services, pictures, vendor pages
  Secure,    // the TLS listener: stock service, log-in page, pictures
  Shop,      // a shop's address: its pages and listings
  Security,  // the security check: every path
};

class Routes {
 public:
  // Fills the answer and gives its content type (empty when already set);
  // a fault the answer played is named in fault.
  using Answer = std::string (Routes::*)(const httplib::Request& req, httplib::Response& res, std::string& fault);
  struct Route {
    std::string pattern;  // a regular expression the whole path matches
    Answer answer;
  };

  // The hosts and port are read when a request comes, once binding has set them.
  Routes(const Catalogue& catalogue, const Hosts& hosts, const int& port, const std::vector<Credential>& credentials,
         std::filesystem::path pages, double securityShare, double webpShare = 0);

  // The routes of a kind of listener; the last one matches every path.
  static const std::vector<Route>& table(Listener listener);
  std::string answer(const Route& route, const httplib::Request& req, httplib::Response& res, std::string& fault) {
    return (this->*route.answer)(req, res, fault);
  }

 private:
  std::string notFound(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string security(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string shop(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string picture(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string stock(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string login(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string itemPage(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string proxy(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string openPlatform(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string mobileDetail(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string ordinaryDescription(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string mallDescription(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string wirelessDescription(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string categoryProps(const httplib::Request& req, httplib::Response& res, std::string& fault);
  std::string vendorFile(const httplib::Request& req, httplib::Response& res, std::string& fault);

  const Item* itemNamed(const httplib::Request& req, const char* param) const;

  const Catalogue& m_catalogue;
  const Hosts& m_hosts;
  const int& m_port;
  const std::vector<Credential>& m_credentials;
  std::filesystem::path m_pages;
  double m_securityShare;
  double m_webpShare;
  ShareCounter m_securityCounter;
};

}  // namespace market
