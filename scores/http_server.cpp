#include "scores/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {

using Clock = std::chrono::steady_clock;

// How often the deadlines are looked at: a late client is closed at most this much after its time.
constexpr auto kDeadlineRound = std::chrono::milliseconds(100);

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::size_t CountNamed(const HttpFields& fields, std::string_view name, bool anyCase) {
  return std::size_t(std::count_if(fields.begin(), fields.end(), [&](const auto& field) {
    return anyCase ? SameName(field.first, name) : field.first == name;
  }));
}

std::optional<std::string> FirstNamed(const HttpFields& fields, std::string_view name, bool anyCase) {
  for (const auto& [key, value] : fields)
    if (anyCase ? SameName(key, name) : key == name) return value;
  return std::nullopt;
}

// RFC 9110's token characters, which are all a field's name may hold.
bool IsToken(std::string_view name) {
  constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::all_of(name.begin(), name.end(), [&](unsigned char c) {
    return std::isalnum(c) || kSymbols.find(char(c)) != std::string_view::npos;
  });
}

// A field's value may hold a tab but no other control character: a lone CR or LF inside one is
// how a request is split in two on its way through a proxy.
bool IsFieldValue(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

HttpResponse PlainAnswer(int status, const char* text) { return {status, "text/plain; charset=utf-8", text, {}}; }

// What the library itself lets through but a request must not carry.
std::optional<HttpResponse> MalformedHead(const HttpRequest& request, std::size_t mostHeaders) {
  if (request.Headers.size() > mostHeaders) return PlainAnswer(431, "too many header fields\n");
  for (const auto& [name, value] : request.Headers)
    if (!IsToken(name) || !IsFieldValue(value)) return PlainAnswer(400, "malformed header field\n");
  // Two lengths, or a length and a chunked body, let a proxy and this server disagree on where
  // the request ends; such a connection is closed after its answer.
  const std::size_t lengths = request.HeaderCount("Content-Length");
  if (lengths > 1 || (lengths == 1 && request.HeaderCount("Transfer-Encoding") > 0))
    return PlainAnswer(400, "bad Content-Length\n");
  return std::nullopt;
}

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  else if (address->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  return text;
}

enum MHD_Result AddField(void* into, enum MHD_ValueKind, const char* key, size_t keySize, const char* value,
                         size_t valueSize) {
  static_cast<HttpFields*>(into)->emplace_back(std::string(key, keySize),
                                               value ? std::string(value, valueSize) : std::string());
  return MHD_YES;
}

HttpFields Fields(MHD_Connection* connection, MHD_ValueKind kind) {
  HttpFields fields;
  MHD_get_connection_values_n(connection, kind, AddField, &fields);
  return fields;
}

enum MHD_Result QueueResponse(MHD_Connection* connection, const HttpResponse& answer, MHD_Response* response) {
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.ContentType.c_str());
  for (const auto& [name, value] : answer.Headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const enum MHD_Result queued = MHD_queue_response(connection, unsigned(answer.Status), response);
  MHD_destroy_response(response);
  return queued;
}

// The file's contents, or nothing when it cannot be read; the library closes the descriptor.
MHD_Response* FileResponse(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat file {};
  if (fd < 0 || fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return MHD_create_response_from_fd(std::uint64_t(file.st_size), fd);
}

enum MHD_Result Queue(MHD_Connection* connection, const HttpResponse& answer) {
  if (!answer.File.empty()) {
    if (MHD_Response* file = FileResponse(answer.File)) return QueueResponse(connection, answer, file);
    return Queue(connection, PlainAnswer(404, ""));
  }
  return QueueResponse(connection, answer,
                       MHD_create_response_from_buffer(answer.Body.size(), const_cast<char*>(answer.Body.data()),
                                                       MHD_RESPMEM_MUST_COPY));
}

}  // namespace

bool IsIpAddress(const std::string& text) {
  unsigned char bytes[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

std::optional<std::string> HttpRequest::Header(std::string_view name) const { return FirstNamed(Headers, name, true); }
std::size_t HttpRequest::HeaderCount(std::string_view name) const { return CountNamed(Headers, name, true); }
std::vector<std::string> HttpRequest::HeaderValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : Headers)
    if (SameName(key, name)) values.push_back(value);
  return values;
}
std::size_t HttpRequest::QueryCount(std::string_view key) const { return CountNamed(Query, key, false); }
std::optional<std::string> HttpRequest::QueryValue(std::string_view key) const { return FirstNamed(Query, key, false); }

// Everything that touches the library. Its callbacks come on its own threads; an answer given
// later resumes the suspended connection from whichever thread gives it.
class HttpServer::Daemon {
 public:
  Daemon(HttpLimits limits, Screen screen, Handler handler)
      : limits_(limits), screen_(std::move(screen)), handler_(std::move(handler)) {}
  ~Daemon() { Stop(); }

  int Bind(const std::string& host, int port);
  bool Start();
  void Stop();

 private:
  // One per socket, from its opening to its closing.
  struct Connection {
    int Fd = -1;
    Clock::time_point Deadline;
    bool Armed = true;
    std::size_t TargetBytes = 0;  // of the request being read
  };

  // One per request; shared with the answer's callback, which may outlive the request.
  struct Exchange {
    MHD_Connection* Socket = nullptr;  // null once the request has ended
    HttpRequest Request;
    bool Dispatched = false;
    // A refusal given once the body has been read and dropped.
    std::optional<HttpResponse> AfterBody;
    std::size_t Dropped = 0;
    std::mutex Mutex;
    std::optional<HttpResponse> Answer;
    bool Suspended = false;
  };
  using ExchangeHolder = std::shared_ptr<Exchange>;

  static enum MHD_Result OnRequest(void* self, MHD_Connection* socket, const char* url, const char* method,
                                   const char* version, const char* data, size_t* size, void** context);
  static void OnCompleted(void* self, MHD_Connection* socket, void** context, enum MHD_RequestTerminationCode);
  static void OnConnection(void* self, MHD_Connection* socket, void** context, enum MHD_ConnectionNotificationCode);
  static void* OnTarget(void* self, const char* target, MHD_Connection* socket);

  enum MHD_Result Begin(MHD_Connection* socket, const char* url, const char* method, void** context);
  enum MHD_Result Proceed(MHD_Connection* socket, Exchange& exchange, const ExchangeHolder& holder);
  static void Deliver(const ExchangeHolder& exchange, HttpResponse answer);
  static Connection* ConnectionOf(MHD_Connection* socket);
  void SetDeadline(Connection* connection, bool armed);
  void CloseLateConnections();

  const HttpLimits limits_;
  const Screen screen_;
  const Handler handler_;
  int listener_ = -1;
  bool ipv6_ = false;
  MHD_Daemon* daemon_ = nullptr;

  std::mutex connectionsMutex_;
  std::unordered_set<Connection*> connections_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::thread deadlines_;
};

int HttpServer::Daemon::Bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  const int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Without SO_REUSEPORT: a second server on a taken port must fail, not share its requests.
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || listen(fd, SOMAXCONN) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    close(fd);
    return -1;
  }
  listener_ = fd;
  ipv6_ = found->ai_family == AF_INET6;
  const auto* address = reinterpret_cast<const sockaddr*>(&bound);
  return ntohs(address->sa_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(address)->sin6_port
                                              : reinterpret_cast<const sockaddr_in*>(address)->sin_port);
}

bool HttpServer::Daemon::Start() {
  if (listener_ < 0 || daemon_) return false;
  const unsigned flags =
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | (ipv6_ ? MHD_USE_IPv6 : 0);
  daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, OnRequest, this, MHD_OPTION_LISTEN_SOCKET,
                             MHD_socket(listener_), MHD_OPTION_THREAD_POOL_SIZE, unsigned(std::max(limits_.Threads, 1)),
                             MHD_OPTION_CONNECTION_LIMIT, limits_.Connections, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
                             limits_.ConnectionsPerAddress, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
                             limits_.RequestHeadBytes, MHD_OPTION_CONNECTION_TIMEOUT, limits_.IdleSeconds,
                             MHD_OPTION_NOTIFY_COMPLETED, OnCompleted, this, MHD_OPTION_NOTIFY_CONNECTION, OnConnection,
                             this, MHD_OPTION_URI_LOG_CALLBACK, OnTarget, this, MHD_OPTION_END);
  if (!daemon_) return false;
  deadlines_ = std::thread([this] { CloseLateConnections(); });
  return true;
}

void HttpServer::Daemon::Stop() {
  if (daemon_) {
    MHD_stop_daemon(daemon_);  // closes the listening socket too
    daemon_ = nullptr;
    listener_ = -1;
  }
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
  {
    std::lock_guard lock(connectionsMutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  if (deadlines_.joinable()) deadlines_.join();
}

void* HttpServer::Daemon::OnTarget(void*, const char* target, MHD_Connection* socket) {
  if (Connection* connection = ConnectionOf(socket)) connection->TargetBytes = std::strlen(target);
  return nullptr;
}

void HttpServer::Daemon::OnConnection(void* self, MHD_Connection* socket, void** context,
                                      enum MHD_ConnectionNotificationCode code) {
  auto& daemon = *static_cast<Daemon*>(self);
  std::lock_guard lock(daemon.connectionsMutex_);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* connection = new Connection{MHD_get_connection_info(socket, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd,
                                      Clock::now() + daemon.limits_.RequestDeadline};
    daemon.connections_.insert(connection);
    *context = connection;
    return;
  }
  // The socket is still open here, so a deadline never shuts another connection's reused number.
  auto* connection = static_cast<Connection*>(*context);
  daemon.connections_.erase(connection);
  delete connection;
}

HttpServer::Daemon::Connection* HttpServer::Daemon::ConnectionOf(MHD_Connection* socket) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(socket, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<Connection*>(info->socket_context) : nullptr;
}

void HttpServer::Daemon::SetDeadline(Connection* connection, bool armed) {
  if (!connection) return;
  std::lock_guard lock(connectionsMutex_);
  connection->Armed = armed;
  connection->Deadline = Clock::now() + limits_.RequestDeadline;
}

// The library only times out a silent connection; one byte now and then would keep a slot for
// ever. Shutting the socket down makes the library close it on its own thread.
void HttpServer::Daemon::CloseLateConnections() {
  std::unique_lock lock(connectionsMutex_);
  while (!stopping_.wait_for(lock, kDeadlineRound, [this] { return stopped_; })) {
    const auto now = Clock::now();
    for (Connection* connection : connections_) {
      if (!connection->Armed || connection->Deadline > now) continue;
      shutdown(connection->Fd, SHUT_RDWR);
      connection->Armed = false;
    }
  }
}

enum MHD_Result HttpServer::Daemon::OnRequest(void* self, MHD_Connection* socket, const char* url, const char* method,
                                              const char*, const char* data, size_t* size, void** context) {
  auto& daemon = *static_cast<Daemon*>(self);
  if (!*context) return daemon.Begin(socket, url, method, context);
  const ExchangeHolder& holder = *static_cast<ExchangeHolder*>(*context);
  if (*size > 0) {
    if (!holder->AfterBody) {
      holder->Request.Body.append(data, *size);
    } else if ((holder->Dropped += *size) > daemon.limits_.DrainedBody) {
      return MHD_NO;  // a chunked body without end: the connection is closed
    }
    *size = 0;
    return MHD_YES;
  }
  if (holder->AfterBody) return Queue(socket, *holder->AfterBody);
  return daemon.Proceed(socket, *holder, holder);
}

// The head is in, the body (if any) not yet: refuse here what must not be read.
enum MHD_Result HttpServer::Daemon::Begin(MHD_Connection* socket, const char* url, const char* method, void** context) {
  auto exchange = std::make_shared<Exchange>();
  exchange->Socket = socket;
  HttpRequest& request = exchange->Request;
  request.Method = method;
  request.Path = url;
  request.Headers = Fields(socket, MHD_HEADER_KIND);
  request.Query = Fields(socket, MHD_GET_ARGUMENT_KIND);
  request.Peer = AddressText(MHD_get_connection_info(socket, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr);
  if (const Connection* connection = ConnectionOf(socket)) request.TargetBytes = connection->TargetBytes;
  *context = new ExchangeHolder(exchange);
  if (std::optional<HttpResponse> malformed = MalformedHead(request, limits_.MostHeaders))
    return Queue(socket, *malformed);
  std::optional<HttpResponse> refusal = screen_(request);
  if (!refusal) return MHD_YES;
  // Closing on a body still arriving resets the connection, and the client may never read why.
  // A body of a sane length is read to its end first, and dropped.
  const std::optional<std::string> length = request.Header("Content-Length");
  if (length && std::strtoull(length->c_str(), nullptr, 10) > limits_.DrainedBody) return Queue(socket, *refusal);
  exchange->AfterBody = std::move(refusal);
  return MHD_YES;
}

// The whole request is in: the handler answers at once, or later while the connection waits
// suspended, polled by nobody.
enum MHD_Result HttpServer::Daemon::Proceed(MHD_Connection* socket, Exchange& exchange, const ExchangeHolder& holder) {
  if (!exchange.Dispatched) {
    exchange.Dispatched = true;
    // The client has done its part; the time the answer takes is the server's.
    SetDeadline(ConnectionOf(socket), false);
    handler_(exchange.Request, [holder](HttpResponse answer) { Deliver(holder, std::move(answer)); });
  }
  std::lock_guard lock(exchange.Mutex);
  if (exchange.Answer) return Queue(socket, *exchange.Answer);
  exchange.Suspended = true;
  MHD_suspend_connection(socket);
  return MHD_YES;
}

void HttpServer::Daemon::Deliver(const ExchangeHolder& exchange, HttpResponse answer) {
  std::lock_guard lock(exchange->Mutex);
  if (exchange->Answer) return;
  exchange->Answer = std::move(answer);
  if (!exchange->Suspended || !exchange->Socket) return;
  exchange->Suspended = false;
  MHD_resume_connection(exchange->Socket);
}

void HttpServer::Daemon::OnCompleted(void* self, MHD_Connection* socket, void** context,
                                     enum MHD_RequestTerminationCode) {
  auto* holder = static_cast<ExchangeHolder*>(*context);
  if (holder) {
    std::lock_guard lock((*holder)->Mutex);
    (*holder)->Socket = nullptr;
  }
  delete holder;
  *context = nullptr;
  // The next request's time starts now, idle keep-alive time included.
  static_cast<Daemon*>(self)->SetDeadline(ConnectionOf(socket), true);
}

HttpServer::HttpServer(HttpLimits limits, Screen screen, Handler handler)
    : daemon_(std::make_unique<Daemon>(limits, std::move(screen), std::move(handler))) {}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) { return daemon_->Bind(host, port); }
bool HttpServer::Start() { return daemon_->Start(); }
void HttpServer::Stop() { daemon_->Stop(); }
