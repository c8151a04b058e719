// sample-market: the marketplace pages and services on loopback addresses,
// for tests, benchmarks and the demo.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "market_server.hpp"

namespace {

const char* const kUsage =
    "usage: sample-market [options]\n"
    "  --host ADDRESS        marketplace address, a 127.x.y.z address (default 127.0.0.1)\n"
    "  --port N              HTTP port of every listener, 0 picks a free one (default 0)\n"
    "  --tls-port N          port of the TLS listener, 0 picks a free one (default 0)\n"
    "  --catalogue DIR       fixture folder (default: the source tree's catalogue)\n"
    "  --pages DIR           the vendor's pages under /vendor/ (default: the source tree's share/pages)\n"
    "  --write-config DIR    write DIR/startup.ini, DIR/credentials.txt (mode 600), DIR/market-ca.pem\n"
    "  --ready-file FILE     written once every listener is bound: http_port=N and tls_port=N lines\n"
    "  --request-log FILE    one line per request, tab-separated (see README.md); - prints them\n"
    "  --latency-ms N        delay every answer by N milliseconds\n"
    "  --link-latency-ms N   behave as a link with a round trip of N ms: every chunk of bytes waits N/2 ms\n"
    "                        in each direction, a new connection's first bytes N ms more\n"
    "  --drop-share F        share 0..1 of requests whose connection closes mid-answer\n"
    "  --stall-share F       share 0..1 of requests held without an answer\n"
    "  --stall-seconds N     how long a stalled request is held (default 60)\n"
    "  --garbage-share F     share 0..1 of requests answered with random bytes\n"
    "  --webp-share F        share 0..1 of jpeg pictures (by address) served as WebP\n"
    "  --security-share F    share 0..1 of shop result-page reads shown the security check\n"
    "  --fault-match TEXT    drop, stall and garbage touch only targets containing TEXT\n"
    "  --seed N              seed of the garbage bytes\n"
    "  --threads N           worker threads per listener (default 24)\n";

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "sample-market: " << problem << "\n" << kUsage;
  std::exit(2);
}

int IntArg(const std::string& name, const std::string& text, int low, int high) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size() && value >= low && value <= high) return value;
  } catch (const std::exception&) {
  }
  Usage(name + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high));
}

double ShareArg(const std::string& name, const std::string& text) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used == text.size() && value >= 0 && value <= 1) return value;
  } catch (const std::exception&) {
  }
  Usage(name + " wants a share from 0 to 1");
}

market::Options ParseOptions(int argc, char** argv) {
  market::Options options;
  options.catalogue = JHC_SAMPLE_MARKET_CATALOGUE;
  options.pages = JHC_SAMPLE_MARKET_PAGES;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--help" || name == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (i + 1 >= argc) Usage(name + " needs a value");
    const std::string value = argv[++i];
    if (name == "--host")
      options.host = value;
    else if (name == "--port")
      options.port = IntArg(name, value, 0, 65535);
    else if (name == "--tls-port")
      options.tlsPort = IntArg(name, value, 0, 65535);
    else if (name == "--catalogue")
      options.catalogue = value;
    else if (name == "--pages")
      options.pages = value;
    else if (name == "--write-config")
      options.configDir = value;
    else if (name == "--ready-file")
      options.readyFile = value;
    else if (name == "--request-log")
      options.requestLog = value;
    else if (name == "--latency-ms")
      options.knobs.latencyMs = IntArg(name, value, 0, 600000);
    else if (name == "--link-latency-ms")
      options.knobs.linkLatencyMs = IntArg(name, value, 0, 600000);
    else if (name == "--drop-share")
      options.knobs.dropShare = ShareArg(name, value);
    else if (name == "--stall-share")
      options.knobs.stallShare = ShareArg(name, value);
    else if (name == "--stall-seconds")
      options.knobs.stallSeconds = IntArg(name, value, 0, 86400);
    else if (name == "--garbage-share")
      options.knobs.garbageShare = ShareArg(name, value);
    else if (name == "--security-share")
      options.knobs.securityShare = ShareArg(name, value);
    else if (name == "--webp-share")
      options.knobs.webpShare = ShareArg(name, value);
    else if (name == "--fault-match")
      options.knobs.faultMatch = value;
    else if (name == "--seed")
      options.knobs.seed = static_cast<std::uint64_t>(IntArg(name, value, 0, 1 << 30));
    else if (name == "--threads")
      options.threads = IntArg(name, value, 2, 512);
    else
      Usage("unknown option " + name);
  }
  return options;
}

void WriteReadyFile(const std::filesystem::path& file, const market::MarketServer& server) {
  // Renamed into place, so a reader never sees half of it.
  const auto temp = file.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const market::Hosts& hosts = server.hosts();
    out << "http_port=" << server.port() << "\ntls_port=" << server.tlsPort() << "\nmarket=" << hosts.market
        << "\nmall=" << hosts.mall << "\nsecurity=" << hosts.security << "\nstock=" << hosts.stock << "\n";
    for (const auto& [key, host] : server.shopHosts()) out << "shop." << key << "=" << host << "\n";
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
  }
  std::filesystem::rename(temp, file);
}

}  // namespace

int main(int argc, char** argv) {
  market::Options options = ParseOptions(argc, argv);
  // Stop on SIGINT/SIGTERM through one waiting thread, so stalled answers end cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  try {
    market::Catalogue catalogue = market::LoadCatalogue(options.catalogue);
    const auto readyFile = options.readyFile;
    market::MarketServer server(std::move(options), std::move(catalogue));
    server.bind();
    server.writeConfig();
    if (!readyFile.empty()) WriteReadyFile(readyFile, server);
    std::cout << "listening on " << server.port() << "\n"
              << "tls listening on " << server.tlsPort() << "\n"
              << std::flush;
    std::thread waiter([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      // Every log line is already flushed; waiting for idle keep-alive
      // connections to time out would only slow the tests down.
      std::_Exit(0);
    });
    waiter.detach();
    server.run();
  } catch (const std::exception& error) {
    std::cerr << "sample-market: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
