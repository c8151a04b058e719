#include "settings/startup_config.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "io/file_io.hpp"
#include "settings/service_endpoints.hpp"
#include "text/fs_path.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

using Kind = StartupConfigError::Kind;

// Holds file contents that may carry secrets and wipes them when done.
struct WipedBuffer {
  std::string bytes;
  ~WipedBuffer() {
    if (bytes.capacity() > 0) OPENSSL_cleanse(bytes.data(), bytes.capacity());
  }
};

// Reads straight into one buffer of the file's size: no stream buffers keep
// copies of the secrets.
bool ReadSecretFile(const std::filesystem::path& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::size_t>(st.st_size) > kStartupFileMaxBytes) {
    ::close(fd);
    return false;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size) + 1);
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool HasBlankOrControl(std::string_view s) {
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F) return true;
  }
  return false;
}

StartupConfigError Error(Kind kind, const std::filesystem::path& file, std::size_t line, std::string what) {
  StartupConfigError e;
  e.kind = kind;
  e.file = file;
  e.line = line;
  e.message = std::move(what);
  return e;
}

std::string Where(const std::filesystem::path& file, std::size_t line) {
  std::string out = PathToGbk(file);
  if (line > 0) out += " 第 " + std::to_string(line) + " 行";
  return out;
}

// Calls visit(lineNumber, lineText) for each line, LF or CR LF ended.
template <class Visit>
bool EachLine(std::string_view text, Visit visit) {
  std::size_t start = 0;
  std::size_t number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!visit(++number, text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
  std::size_t line;
};

std::optional<StartupConfigError> ParseIni(std::string_view text, const std::filesystem::path& file,
                                           std::vector<IniEntry>& out) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte-order mark from an editor
  std::string section;
  std::optional<StartupConfigError> error;
  EachLine(text, [&](std::size_t number, std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') return true;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) {
        error = Error(Kind::Malformed, file, number,
                      "启动配置文件 " + Where(file, number) + " 格式错误：节名应写成 [名称]");
        return false;
      }
      section = std::string(TrimBlanks(line.substr(1, line.size() - 2)));
      return true;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || TrimBlanks(line.substr(0, eq)).empty()) {
      error = Error(Kind::Malformed, file, number, "启动配置文件 " + Where(file, number) + " 格式错误：应为 名称=值");
      return false;
    }
    if (section.empty()) {
      error =
          Error(Kind::Malformed, file, number, "启动配置文件 " + Where(file, number) + " 格式错误：设置项前缺少节名");
      return false;
    }
    out.push_back(
        {section, std::string(TrimBlanks(line.substr(0, eq))), std::string(TrimBlanks(line.substr(eq + 1))), number});
    return true;
  });
  return error;
}

// Names such as X25519 or P-256 joined by ":", each known to the TLS library,
// so a misspelt group refuses the start rather than every secure request.
bool IsGroupList(const std::string& text) {
  if (text.empty() || text.front() == ':' || text.back() == ':') return false;
  char previous = 0;
  for (char c : text) {
    const bool nameChar =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    if (!nameChar && !(c == ':' && previous != ':')) return false;
    previous = c;
  }
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (!context) return false;
  const bool known = SSL_CTX_set1_groups_list(context, text.c_str()) == 1;
  SSL_CTX_free(context);
  ERR_clear_error();
  return known;
}

// The [Network] limits by key, in whole MB.
struct LimitKey {
  const char* key;
  std::size_t ReadLimits::*field;
};
constexpr LimitKey kLimitKeys[] = {
    {"PageMaxMB", &ReadLimits::pageBytes},
    {"PictureMaxMB", &ReadLimits::pictureBytes},
    {"ServiceMaxMB", &ReadLimits::serviceBytes},
    {"ListFileMaxMB", &ReadLimits::listFileBytes},
    {"OptionsFileMaxMB", &ReadLimits::optionsFileBytes},
};
// Up to 4 GB: larger answers are no page, picture or list the system reads.
constexpr std::size_t kMaxLimitMb = 4096;

std::optional<std::size_t> MegabytesValue(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  std::size_t mb = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    mb = mb * 10 + static_cast<std::size_t>(c - '0');
  }
  if (mb == 0 || mb > kMaxLimitMb) return std::nullopt;
  return mb * kMebibyte;
}

// Whether the file is a PEM bundle the trust store takes, with at least one
// certificate: a file of no certificate would leave every secure request to
// fail at its handshake.
bool HoldsPemCertificate(const std::filesystem::path& file) {
  X509_STORE* store = X509_STORE_new();
  if (!store) return false;
  bool found = false;
  if (X509_STORE_load_file(store, file.c_str()) == 1) {
    const STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store);
    for (int i = 0; i < sk_X509_OBJECT_num(objects) && !found; ++i)
      found = X509_OBJECT_get_type(sk_X509_OBJECT_value(objects, i)) == X509_LU_X509;
  }
  X509_STORE_free(store);
  return found;
}

std::filesystem::path Beside(const std::filesystem::path& configFile, const std::string& value) {
  std::filesystem::path p(value);
  if (p.is_absolute()) return p;
  return configFile.parent_path() / p;
}

}  // namespace

std::string EndpointSettings::value(std::string_view name) const {
  const auto it = byName.find(name);
  return it == byName.end() ? std::string() : it->second;
}

std::optional<StartupConfigError> ParseCredentials(std::string_view text, const std::filesystem::path& file,
                                                   CredentialList& out) {
  out.clear();
  std::optional<StartupConfigError> error;
  EachLine(text, [&](std::size_t number, std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    if (line.empty() || line.front() == '#') return true;
    const std::size_t colon = line.find(':');
    const std::string_view key = colon == std::string_view::npos ? line : line.substr(0, colon);
    const std::string_view secret = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    // The line itself is never quoted back: it holds a secret.
    if (key.empty() || secret.empty() || HasBlankOrControl(key) || HasBlankOrControl(secret)) {
      error = Error(Kind::Malformed, file, number,
                    "凭据文件 " + Where(file, number) + " 格式错误：每行应为 appKey:appSecret");
      return false;
    }
    out.append(ServiceCredential{std::string(key), SecretText(secret)});
    return true;
  });
  if (error) {
    out.clear();
    return error;
  }
  if (out.size() < kMinimumCredentials) {
    out.clear();
    return Error(Kind::TooFewCredentials, file, 0, kCredentialsRefusedMessage);
  }
  return std::nullopt;
}

StartupConfigLoad LoadStartupConfig(const std::filesystem::path& configFile) {
  StartupConfigLoad result;
  auto fail = [&](StartupConfigError e) {
    result.error = std::move(e);
    return std::move(result);
  };

  std::string text;
  if (const FileOutcome read = ReadFileUpTo(configFile, kStartupFileMaxBytes, text); !read) {
    if (read.error().tooLarge())
      return fail(Error(Kind::TooLarge, configFile, 0,
                        "启动配置文件过大（超过 " + std::to_string(kStartupFileMaxBytes / kMebibyte) +
                            " MB），不予读取：" + PathToGbk(configFile)));
    return fail(Error(Kind::Unreadable, configFile, 0, "无法读取启动配置文件：" + PathToGbk(configFile)));
  }
  std::vector<IniEntry> entries;
  if (auto e = ParseIni(text, configFile, entries)) return fail(std::move(*e));

  StartupConfig config;
  config.configFile = configFile;
  std::optional<IniEntry> credentialsFile;
  std::optional<IniEntry> caFile;
  for (IniEntry& entry : entries) {
    if (entry.section == "Endpoints") {
      if (HasBlankOrControl(entry.value))
        return fail(
            Error(Kind::BadEndpoint, configFile, entry.line,
                  "启动配置文件 " + Where(configFile, entry.line) + " 中 " + entry.key + " 的值含有空白或控制字符"));
      if (!EndpointValueIsValid(entry.key, entry.value))
        return fail(Error(Kind::BadEndpoint, configFile, entry.line,
                          "启动配置文件 " + Where(configFile, entry.line) + " 中 " + entry.key +
                              " 的主机或端口无效（端口应为 1 到 65535 之间的数字）"));
      config.endpoints.byName[entry.key] = entry.value;  // a later line wins
    } else if (entry.section == "Credentials" && entry.key == "File") {
      credentialsFile = entry;
    } else if (entry.section == "Network" && entry.key == "CaFile") {
      caFile = entry;
    } else if (entry.section == "Network" && entry.key == "Proxy") {
      if (entry.value.empty()) continue;
      const std::optional<std::string> proxy = ParseProxyAddress(entry.value);
      if (!proxy)
        return fail(Error(Kind::Malformed, configFile, entry.line,
                          "启动配置文件 " + Where(configFile, entry.line) +
                              " 中 Proxy 应为 主机:端口 或 http://主机:端口（HTTP 代理）"));
      config.proxy = *proxy;
    } else if (entry.section == "Network" && entry.key == "ReuseConnections") {
      if (EqualsNoCase(entry.value, "true") || entry.value == "1") {
        config.reuse = ConnectionReuse::Kept;
      } else if (EqualsNoCase(entry.value, "false") || entry.value == "0") {
        config.reuse = ConnectionReuse::NewPerRequest;
      } else {
        return fail(Error(Kind::Malformed, configFile, entry.line,
                          "启动配置文件 " + Where(configFile, entry.line) + " 中 ReuseConnections 应为 true 或 false"));
      }
    } else if (entry.section == "Network" && entry.key == "TlsGroups") {
      if (entry.value.empty()) continue;
      if (!IsGroupList(entry.value))
        return fail(Error(Kind::Malformed, configFile, entry.line,
                          "启动配置文件 " + Where(configFile, entry.line) +
                              " 中 TlsGroups 应为以冒号分隔的密钥交换组名（如 X25519:P-256）"));
      config.tlsGroups = entry.value;
    } else if (entry.section == "Network") {
      for (const LimitKey& limit : kLimitKeys) {
        if (entry.key != limit.key) continue;
        const std::optional<std::size_t> bytes = MegabytesValue(entry.value);
        if (!bytes)
          return fail(Error(Kind::Malformed, configFile, entry.line,
                            "启动配置文件 " + Where(configFile, entry.line) + " 中 " + entry.key + " 应为 1 到 " +
                                std::to_string(kMaxLimitMb) + " 之间的整数（单位 MB）"));
        config.limits.*limit.field = *bytes;
      }
    }
  }

  for (const ServiceEndpoint& endpoint : ServiceEndpoints()) {
    std::string& field = config.endpoints.*endpoint.field;
    field = config.endpoints.value(endpoint.name);
    if (field.empty())
      return fail(Error(Kind::MissingEndpoint, configFile, 0,
                        "启动配置文件 " + PathToGbk(configFile) + " 缺少 [Endpoints] " + std::string(endpoint.name)));
  }

  if (caFile && !caFile->value.empty()) {
    config.caFile = Beside(configFile, caFile->value);
    std::string probe;
    // A certificate bundle is a few hundred kB; the limit only keeps a wrong
    // name (a device, a huge file) from being read without end.
    if (!ReadFileUpTo(config.caFile, 16 * kMebibyte, probe))
      return fail(Error(Kind::Unreadable, configFile, caFile->line,
                        "启动配置文件 " + Where(configFile, caFile->line) + " 指定的 CA 证书文件无法读取：" +
                            PathToGbk(config.caFile)));
    if (!HoldsPemCertificate(config.caFile))
      return fail(Error(Kind::Malformed, configFile, caFile->line,
                        "启动配置文件 " + Where(configFile, caFile->line) + " 指定的 CA 证书文件中没有 PEM 证书：" +
                            PathToGbk(config.caFile)));
  }

  if (!credentialsFile || credentialsFile->value.empty())
    return fail(Error(Kind::MissingCredentialsFile, configFile, 0,
                      "启动配置文件 " + PathToGbk(configFile) + " 缺少 [Credentials] File"));
  const std::filesystem::path credentials = Beside(configFile, credentialsFile->value);
  config.credentialsFile = credentials;

  struct stat st {};
  if (::stat(credentials.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return fail(Error(Kind::Unreadable, credentials, 0, "无法读取凭据文件：" + PathToGbk(credentials)));
  // Like ssh with private keys: secrets others may read are not used.
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return fail(Error(Kind::InsecureCredentials, credentials, 0,
                      "凭据文件 " + PathToGbk(credentials) + " 的权限过宽，其他用户可以访问；请执行 chmod 600 " +
                          PathToGbk(credentials)));
  WipedBuffer secrets;
  if (static_cast<std::size_t>(st.st_size) > kStartupFileMaxBytes)
    return fail(Error(Kind::TooLarge, credentials, 0,
                      "凭据文件过大（超过 " + std::to_string(kStartupFileMaxBytes / kMebibyte) + " MB），不予读取：" +
                          PathToGbk(credentials)));
  if (!ReadSecretFile(credentials, secrets.bytes))
    return fail(Error(Kind::Unreadable, credentials, 0, "无法读取凭据文件：" + PathToGbk(credentials)));
  if (auto e = ParseCredentials(secrets.bytes, credentials, config.credentials)) return fail(std::move(*e));

  result.config = std::move(config);
  return result;
}

std::optional<std::string> ParseProxyAddress(std::string_view text) {
  if (text.size() >= 7 && (text.substr(0, 7) == "http://" || text.substr(0, 7) == "HTTP://")) text.remove_prefix(7);
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size() || colon + 6 < text.size())
    return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isHostChar = [&](char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
  };
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    const bool inBrackets = bracketed && i > 0 && i + 1 < host.size();
    if (!(isHostChar(c) || (inBrackets && c == ':') || (bracketed && (i == 0 || i + 1 == host.size()))))
      return std::nullopt;
  }
  if (!ParsePort(port)) return std::nullopt;
  return std::string(text);
}

}  // namespace jhc
