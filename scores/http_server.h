// The score server's HTTP layer, over GNU libmicrohttpd: a few threads wait on epoll for every
// connection, so a client that sends slowly costs a connection slot, never a thread. The
// server around it sees whole requests and answers them, at once or later from another thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string Method;
  std::string Path;  // decoded, without the query
  std::size_t TargetBytes = 0;  // of the request target as sent, query included
  HttpFields Query;  // decoded, in the order sent
  HttpFields Headers;
  std::string Body;
  std::string Peer;  // the address at the other end of the socket

  // The first field of that name (case-insensitive), or nothing.
  std::optional<std::string> Header(std::string_view name) const;
  std::size_t HeaderCount(std::string_view name) const;
  // Every field of that name, in the order sent.
  std::vector<std::string> HeaderValues(std::string_view name) const;
  std::size_t QueryCount(std::string_view key) const;
  std::optional<std::string> QueryValue(std::string_view key) const;
};

struct HttpResponse {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::string Body;
  HttpFields Headers;
  // A file sent as the body in place of Body, straight from the disk: a crowd asking for the
  // largest file costs no memory.
  std::string File = "";
};

// Whether text is an IPv4 or IPv6 address, as the peer's addresses are written.
bool IsIpAddress(const std::string& text);

// Hands a request's answer back, once, from any thread.
using Respond = std::function<void(HttpResponse)>;

struct HttpLimits {
  int Threads = 4;
  unsigned Connections = 1024;
  // Connections from one address; 0 lifts the limit (behind a proxy every client is the proxy).
  unsigned ConnectionsPerAddress = 32;
  // The request line and every header of one request live in this much memory; past it the
  // request is refused with 414 or 431.
  std::size_t RequestHeadBytes = 16 * 1024;
  std::size_t MostHeaders = 64;
  // A refused request's body up to this long is read and dropped before the refusal is sent, so
  // that the client is still reading when it comes; a longer one is refused at once.
  std::size_t DrainedBody = 4 << 20;
  // A connection that sends nothing this long is closed.
  unsigned IdleSeconds = 5;
  // Time a client has to deliver a whole request, counted from its connection or from its previous
  // answer: sending a byte now and then does not extend it.
  std::chrono::milliseconds RequestDeadline = std::chrono::seconds(10);
};

class HttpServer {
 public:
  // Sees a request before its body is read; an answer refuses the request, and its body is
  // never kept.
  using Screen = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
  using Handler = std::function<void(const HttpRequest&, Respond)>;

  HttpServer(HttpLimits limits, Screen screen, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port with a backlog of SOMAXCONN, refusing a port another server holds; port 0
  // takes a free one. The bound port, or -1.
  int Bind(const std::string& host, int port);
  // Serves the bound socket; false when the server cannot start.
  bool Start();
  // Closes every connection; answers still owed are dropped, so finish those first.
  void Stop();

 private:
  class Daemon;
  std::unique_ptr<Daemon> daemon_;
};
