/*
 * Runs the sample marketplace as a child process and exchanges data with it through files in the
 * temporary folder. The constructor spawns the binary, waits for the ready file and takes ports
 * and host addresses from it; the destructor ends and reaps the child. credentials() and
 * requests() parse their file afresh on each call, so they show what has been written by then, and
 * credentialFor and requestsTo filter those results.
 */
#include "support/market_sample_market.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace jhc::test {
namespace {

// Undoes the backslash escapes of a log field. An escaped character other than t, r or n stands
// for itself, so two backslashes give one, and a single backslash at the very end is kept. Split
// the line into fields before calling this, since decoding can put real tabs into the text.
std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

// Keeps empty fields, so two tabs in a row give an empty field between them and an empty line
// gives one empty field. requests() depends on this for its field count.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Splits at the first '=', so a value may contain further ones. Lines without any are skipped, and
// a repeated key keeps its last value.
std::map<std::string, std::string> ReadReadyFile(const std::filesystem::path& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

}  // namespace

// The environment variable, read at run time, wins over a path compiled in; the place in the build
// tree is the last resort.
std::filesystem::path SampleMarket::binary() {
  if (const char* fromEnvironment = std::getenv("JHC_SAMPLE_MARKET_BIN")) return fromEnvironment;
#ifdef JHC_SAMPLE_MARKET_BIN
  return JHC_SAMPLE_MARKET_BIN;
#else
  return std::filesystem::path(JHC_BINARY_DIR) / "tools" / "sample-market" / "sample-market";
#endif
}

SampleMarket::SampleMarket(std::vector<std::string> extraArguments) {
  const std::filesystem::path ready = m_folder / "ready";
  std::vector<std::string> arguments = {binary().string(),
                                        "--port",
                                        "0",
                                        "--tls-port",
                                        "0",
                                        "--write-config",
                                        m_folder.path().string(),
                                        "--ready-file",
                                        ready.string(),
                                        "--request-log",
                                        requestLogFile().string()};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  // The pointers lead into the strings of arguments, so that vector must stay unchanged until
  // posix_spawn has returned. The closing null ends the list.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const std::string out = (m_folder / "server.out").string();
  const std::string err = (m_folder / "server.err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // What the child writes here becomes the text of the exceptions below.
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    m_pid = -1;
    throw std::runtime_error("cannot start " + arguments[0]);
  }

  // Binding all listeners and making the test CA takes well under a second;
  // the limit only guards against a server that never comes up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(ready)) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      throw std::runtime_error("the sample marketplace ended at start: " + ReadFileBytes(err));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // A constructor that throws gets no destructor call, so the child is killed and reaped here
      // first.
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
      m_pid = -1;
      throw std::runtime_error("the sample marketplace did not become ready: " + ReadFileBytes(err));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto values = ReadReadyFile(ready);
  m_port = std::stoi(values.at("http_port"));
  m_tlsPort = std::stoi(values.at("tls_port"));
  m_marketHost = values.at("market");
  m_mallHost = values.at("mall");
  m_securityHost = values.at("security");
  m_stockHost = values.at("stock");
  // A key such as "shop.shop-a" is stored as "shop-a", the text after the five-character prefix.
  for (const auto& [key, value] : values)
    if (key.rfind("shop.", 0) == 0) m_shopHosts[key.substr(5)] = value;
}

// Asks the child to end with SIGTERM and turns to SIGKILL after five seconds. Either way waitpid
// reaps it, so no zombie stays behind, and this happens before the member m_folder goes, while the
// server may still be using files in it.
SampleMarket::~SampleMarket() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string SampleMarket::shopHost(const std::string& shopKey) const {
  const auto it = m_shopHosts.find(shopKey);
  return it == m_shopHosts.end() ? std::string() : it->second;
}

std::vector<MarketCredential> SampleMarket::credentials() const {
  std::vector<MarketCredential> pairs;
  std::istringstream in(ReadFileBytes(credentialsFile()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The first colon splits the pair, so a secret may contain colons.
    const auto colon = line.find(':');
    if (colon != std::string::npos) pairs.push_back({line.substr(0, colon), line.substr(colon + 1)});
  }
  return pairs;
}

// For "99" or "88" the key must end in just those characters. Any other argument, "12" say, gives
// the first pair whose key ends in neither of them, whatever that ending is. Without a match the
// pair is empty.
MarketCredential SampleMarket::credentialFor(const std::string& lastTwo) const {
  for (const MarketCredential& pair : credentials()) {
    const bool proxyOrDirect = lastTwo == "99" || lastTwo == "88";
    const std::string tail = pair.appKey.size() >= 2 ? pair.appKey.substr(pair.appKey.size() - 2) : pair.appKey;
    if (proxyOrDirect ? tail == lastTwo : (tail != "99" && tail != "88")) return pair;
  }
  return {};
}

std::vector<MarketRequest> SampleMarket::requests() const {
  std::vector<MarketRequest> result;
  std::istringstream in(ReadFileBytes(requestLogFile()));
  std::string line;
  while (std::getline(in, line)) {
    const auto f = Fields(line);
    // Passes over lines with another field count, such as a last line of which the server has
    // written only the first fields.
    if (f.size() != 10) continue;
    MarketRequest r;
    r.sequence = std::stol(f[0]);
    r.scheme = f[1];
    r.listener = f[2];
    r.method = f[3];
    r.target = Unescaped(f[4]);
    r.status = std::stoi(f[5]);
    r.fault = f[6];
    r.host = Unescaped(f[7]);
    r.headers = Unescaped(f[8]);
    r.body = Unescaped(f[9]);
    result.push_back(std::move(r));
  }
  return result;
}

std::vector<MarketRequest> SampleMarket::requestsTo(const std::string& targetPart) const {
  std::vector<MarketRequest> result;
  // The temporary list lives until the loop ends, so its entries can be moved out.
  for (MarketRequest& r : requests())
    if (r.target.find(targetPart) != std::string::npos) result.push_back(std::move(r));
  return result;
}

}  // namespace jhc::test
