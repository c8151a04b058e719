// A plain fetcher that replays the requests of a sample-marketplace request
// log with a fixed number of threads, each thread on one keep-alive libcurl
// handle. It is the yardstick of bench/run-bench: what the same requests
// cost without any of the collection's own work.
//
//   replay-peer --log requests.log --ca market-ca.pem [--threads 5]
//
// Prints "requests=N seconds=S failed=F".
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Request {
  std::string url;
  std::string method;
  std::vector<std::string> headers;
  std::string body;
};

std::string Unescape(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

// Fields: sequence, scheme, listener, method, target, status, fault, host,
// headers (joined by line feeds), body.
std::vector<Request> ReadLog(const std::string& path) {
  std::vector<Request> requests;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() < 10) continue;
    Request r;
    r.method = f[3];
    r.url = f[1] + "://" + f[2] + Unescape(f[4]);
    const std::string headers = Unescape(f[8]);
    std::size_t start = 0;
    while (start < headers.size()) {
      std::size_t end = headers.find('\n', start);
      if (end == std::string::npos) end = headers.size();
      const std::string h = headers.substr(start, end - start);
      // curl writes its own framing; the rest is sent as logged.
      if (!h.empty() && h.rfind("Content-Length:", 0) != 0 && h.rfind("Connection:", 0) != 0) r.headers.push_back(h);
      start = end + 1;
    }
    r.body = Unescape(f[9]);
    requests.push_back(std::move(r));
  }
  return requests;
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

}  // namespace

int main(int argc, char** argv) {
  std::string log;
  std::string ca;
  int threads = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--log"))
      log = argv[i + 1];
    else if (!std::strcmp(argv[i], "--ca"))
      ca = argv[i + 1];
    else if (!std::strcmp(argv[i], "--threads"))
      threads = std::atoi(argv[i + 1]);
  }
  if (log.empty() || threads < 1) {
    std::cerr << "usage: replay-peer --log FILE [--ca FILE] [--threads N]\n";
    return 2;
  }
  const std::vector<Request> requests = ReadLog(log);
  curl_global_init(CURL_GLOBAL_ALL);
  std::atomic<std::size_t> next{0};
  std::atomic<long> failed{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      CURL* curl = curl_easy_init();
      for (std::size_t i = next++; i < requests.size(); i = next++) {
        const Request& r = requests[i];
        curl_slist* list = nullptr;
        for (const std::string& h : r.headers) list = curl_slist_append(list, h.c_str());
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
        if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
        if (r.method == "POST") {
          curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
          curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        }
        if (curl_easy_perform(curl) != CURLE_OK) ++failed;
        curl_slist_free_all(list);
      }
      curl_easy_cleanup(curl);
    });
  }
  for (std::thread& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("requests=%zu seconds=%.3f failed=%ld\n", requests.size(), seconds, failed.load());
  curl_global_cleanup();
  return 0;
}
