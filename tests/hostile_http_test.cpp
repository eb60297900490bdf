// The score server against hostile clients, over raw sockets on the loopback: slow senders and
// floods of headers must not keep others waiting or grow the memory, and every malformed or
// ambiguous request gets its own answer without a side effect. These run in real time, a few
// seconds at most; the loopback's other addresses (127.0.0.2, ...) stand for other machines.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "scores/score_server.h"
#include "tests/score_server_support.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// A connection made byte by byte, as an attacker would.
class RawClient {
 public:
  // The socket is bound to the given local address with port 0 before it connects, so the server
  // sees that address as the peer; connect's result is kept in connected_, and every Send on a
  // failed connection returns false.
  RawClient(int port, const char* from = "127.0.0.1") : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in local{AF_INET, 0, {}, {}};
    inet_pton(AF_INET, from, &local.sin_addr);
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in server{AF_INET, htons(std::uint16_t(port)), {}, {}};
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~RawClient() { close(fd_); }
  // Copying is deleted so each descriptor is closed exactly once, by its one owner.
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Send(std::string_view bytes) {
    // MSG_NOSIGNAL makes a write to a connection the server has closed fail with an error rather
    // than raise SIGPIPE; a partial write also counts as failure, which ends the flood loop.
    return connected_ && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Half-closes: the server reads the end of the input but can still write its answer.
  void CloseSending() { shutdown(fd_, SHUT_WR); }
  // What arrives until the server closes, or until it has said nothing for `quiet`.
  std::string Receive(std::chrono::milliseconds quiet = 300ms) {
    std::string received;
    char chunk[4096];
    pollfd ready{fd_, POLLIN, 0};
    // Each wait for more data lasts at most quiet; a quiet spell ends the loop with what has
    // arrived so far.
    while (poll(&ready, 1, int(quiet.count())) == 1) {
      const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      // Zero means the server closed in order, a negative value means a reset or other error; both
      // mark the connection closed for good.
      if (got <= 0) {
        closedByServer_ = true;
        break;
      }
      received.append(chunk, std::size_t(got));
    }
    return received;
  }
  // True once the server has closed: a read sees the end or a reset.
  bool ClosedByServer() {
    // A zero wait drains what is already there without blocking; the flag, once set, stays set.
    Receive(0ms);
    return closedByServer_;
  }

 private:
  int fd_;
  bool connected_ = false;
  bool closedByServer_ = false;
};

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  // The search restarts one byte past each hit, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// "Name: value" as the answer has it, or nothing.
std::string FieldLine(const std::string& answer, std::string_view name) {
  // The name is matched case-sensitively and anywhere in the answer, body included; with no CRLF
  // after it the rest of the answer is returned.
  const auto at = answer.find(std::string(name) + ": ");
  return at == std::string::npos ? "" : answer.substr(at, answer.find("\r\n", at) - at);
}

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t pages = 0, resident = 0;
  // The second field of statm is the resident size in pages, turned into bytes with the page size;
  // the server runs in this process, so its memory is counted too.
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A server over a store of its own, with a short request deadline.
struct HostileHarness {
  // Members are initialized in declaration order, folder, store, server, port, so the folder
  // exists before the store opens a file in it and the server is built before Bind; port 0 lets
  // Bind pick a free port and return it.
  HostileHarness()
      : store(OpenStore(folder.File("scores.sqlite3"))),
        server(*store, {.PostsPerMinute = 0, .Http = {.RequestDeadline = 1s}}),
        port(server.Bind("127.0.0.1", 0)) {
    server.Start();
  }

  // The time a plain request from another address takes to be answered.
  std::chrono::milliseconds TimeOfANormalRequest() {
    const auto start = Clock::now();
    RawClient client(port);
    // Connection: close lets Receive end when the server closes instead of waiting out the quiet
    // spell.
    client.Send("GET /healthz HTTP/1.1\r\nHost: scores\r\nConnection: close\r\n\r\n");
    const std::string answer = client.Receive(2s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  }
  // A store that cannot count yields -1, which matches no expected count.
  std::int64_t Kept() const { return store->CountPosts().value_or(-1); }

  ScratchFolder folder;
  std::unique_ptr<SqliteScoreStore> store;
  ScoreServer server;
  int port;
};

std::string PostTarget(int nonce) {
  return kPostPath + EncodeScorePost({nonce, 4321, PaddedPostName("ACE"), kNormalMode});
}

TEST(HostileHttp, SlowClientsNeitherDelayOthersNorKeepTheirConnectionsPastTheDeadline) {
  HostileHarness harness;
  std::vector<std::unique_ptr<RawClient>> slow;
  // Thirty-three connections from one other address; exactly one of them is expected to be closed
  // by the server at once.
  for (int i = 0; i < 33; ++i) slow.push_back(std::make_unique<RawClient>(harness.port, "127.0.0.2"));
  std::this_thread::sleep_for(200ms);
  const auto closed = [&] {
    return std::count_if(slow.begin(), slow.end(), [](const auto& client) { return client->ClosedByServer(); });
  };
  EXPECT_EQ(closed(), 1) << "an address holds at most 32 connections";
  const std::string request = "GET /healthz HTTP/1.1\r\nHost: scores\r\n";
  const auto start = Clock::now();
  // Every 100 ms each slow client sends one more byte of a header block that never ends: the text
  // has no blank line, and cycling through it never forms one.
  for (std::size_t byte = 0; Clock::now() - start < 1500ms; ++byte) {
    for (auto& client : slow) client->Send(request.substr(byte % request.size(), 1));
    if (byte % 4 == 0) {
      // A normal request from the default address, every fourth round, must still be answered
      // within a second.
      EXPECT_LT(harness.TimeOfANormalRequest(), 1000ms) << "after " << byte << " bytes each";
    }
    std::this_thread::sleep_for(100ms);
  }
  // By 1.5 s every slow connection has passed the 1 s deadline and been closed.
  EXPECT_EQ(closed(), 33) << "a byte now and then does not extend the deadline";
}

TEST(HostileHttp, AHeaderFloodIsCutOffEarlyAndTheMemoryStaysBounded) {
  HostileHarness harness;
  // Taken before the flood, so the growth below counts only what the server kept for it.
  const std::int64_t before = ResidentBytes();
  RawClient flood(harness.port, "127.0.0.2");
  const std::string lines = [] {
    std::string block = "GET / HTTP/1.1\r\nHost: scores\r\n";
    while (block.size() < 64 * 1024) block += "X-Filler: " + std::string(100, 'a') + "\r\n";
    return block;
  }();
  std::int64_t sent = 0;
  // Up to 4096 blocks of 64 KiB each, 256 MiB in all; later blocks start past the request line and
  // Host field, and the loop ends at the first failed send.
  for (int i = 0; i < 4096 && flood.Send(sent == 0 ? lines : lines.substr(32)); ++i) sent += std::int64_t(lines.size());
  // Less than 16 MiB may go out before the server refuses more, and resident memory may grow by
  // less than 32 MiB.
  EXPECT_LT(sent, 16 << 20) << "the server stops reading long before the flood's 256 MB";
  EXPECT_LT(ResidentBytes() - before, 32 << 20);
  EXPECT_LT(harness.TimeOfANormalRequest(), 1000ms);
}

// Each case is sent whole on a fresh connection; `answers` counts the status lines that come back.
TEST(HostileHttp, AmbiguousAndMalformedRequestsGetTheirOwnAnswerAndStoreNothing) {
  struct Case {
    const char* label;
    std::string request;
    std::string firstStatus;
    std::size_t answers;
  };
  // A complete GET that would store a post if served as a request of its own; a stored count of 0
  // after each case shows it never was.
  const std::string smuggled = "GET " + PostTarget(300001) + " HTTP/1.1\r\nHost: scores\r\n\r\n";
  // The NUL case uses a literal with the s suffix so the NUL and the text after it stay in the
  // request; the chunked case expects 411 for its post and then a second answer for the GET that
  // follows the last chunk.
  const Case cases[] = {
      {"a GET's body is its body, not a second request",
       "GET /healthz HTTP/1.1\r\nHost: scores\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" +
           smuggled,
       "HTTP/1.1 200", 1},
      {"a GET whose body is larger than any",
       "GET / HTTP/1.1\r\nHost: scores\r\nContent-Length: 5000\r\n\r\n" + smuggled +
           std::string(5000 - smuggled.size(), ' '),
       "HTTP/1.1 413", 1},
      {"two lengths",
       "POST /recordings HTTP/1.1\r\nHost: s\r\nContent-Length: 4\r\nContent-Length: 40\r\n\r\n" + smuggled,
       "HTTP/1.1 400", 1},
      {"a length and a chunked body",
       "POST /recordings HTTP/1.1\r\nHost: s\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
           smuggled,
       "HTTP/1.1 400", 1},
      {"a chunked body is read to its end, and the next request follows",
       "POST /recordings HTTP/1.1\r\nHost: s\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
       "5\r\nwait \r\n0\r\n\r\nGET /healthz HTTP/1.1\r\nHost: s\r\n\r\n",
       "HTTP/1.1 411", 2},
      {"a post's HEAD", "HEAD " + PostTarget(300002) + " HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405", 1},
      {"a line without a colon", "GET / HTTP/1.1\r\nHost: s\r\nNo colon here\r\n\r\n", "HTTP/1.1 400", 1},
      {"a space in a field's name", "GET / HTTP/1.1\r\nHost: s\r\nX Forwarded: 1\r\n\r\n", "HTTP/1.1 400", 1},
      {"a lone CR inside a value", "GET / HTTP/1.1\r\nHost: s\r\nX-A: a\rb\r\n\r\n", "HTTP/1.1 400", 1},
      {"a NUL inside a field's name", "GET / HTTP/1.1\r\nHost: s\r\nX-\0A: b\r\n\r\n"s, "HTTP/1.1 400", 1},
      {"65 header fields",
       [] {
         // Sixty-five X- fields after the request line, with no Host field, and then the blank
         // line.
         std::string request = "GET / HTTP/1.1\r\n";
         for (int i = 0; i < 65; ++i) request += "X-" + std::to_string(i) + ": 1\r\n";
         return request + "\r\n";
       }(),
       "HTTP/1.1 431", 1},
      {"a target longer than a post",
       "GET " + PostTarget(300003) + std::string(600, '1') + " HTTP/1.1\r\nHost: s\r\n\r\n", "HTTP/1.1 414", 1},
      {"a target beyond the request's memory", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: s\r\n\r\n",
       "HTTP/1.1 414", 1},
      {"an unknown version", "GET / HTTP/7.0\r\nHost: s\r\n\r\n", "HTTP/1.1 505", 1},
  };
  for (const Case& c : cases) {
    // A fresh server and store per case, so the store starts empty and no connection state passes
    // from one case to the next.
    HostileHarness harness;
    RawClient client(harness.port);
    client.Send(c.request);
    const std::string answer = client.Receive();
    EXPECT_EQ(answer.substr(0, c.firstStatus.size()), c.firstStatus) << c.label << "\n" << answer;
    // Counting "HTTP/1.1 " in the answer tells how many responses came back.
    EXPECT_EQ(Count(answer, "HTTP/1.1 "), c.answers) << c.label << "\n" << answer;
    EXPECT_EQ(harness.Kept(), 0) << c.label;
  }
}

TEST(HostileHttp, PipelinedRequestsAreAnsweredInOrder) {
  HostileHarness harness;
  RawClient client(harness.port);
  // Three requests in one send: a post, the score table and the health check, the last asking to
  // close.
  client.Send("GET " + PostTarget(300004) + " HTTP/1.1\r\nHost: s\r\n\r\nGET /scores.json HTTP/1.1\r\nHost: s\r\n\r\n" +
              "GET /healthz HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n");
  const std::string answer = client.Receive();
  const auto stored = answer.find("stored\n");
  const auto table = answer.find("\"score\":4321");
  // The health check already sees the post stored, so the requests were served one after another.
  const auto health = answer.find("ok, 1 posts kept");
  ASSERT_NE(stored, std::string::npos) << answer;
  ASSERT_NE(table, std::string::npos) << answer;
  ASSERT_NE(health, std::string::npos) << answer;
  EXPECT_LT(stored, table);
  EXPECT_LT(table, health);
  // The closing request's Connection: close ends the connection after its answer.
  EXPECT_TRUE(client.ClosedByServer());
}

TEST(HostileHttp, AHeadIsTheGetWithoutItsBody) {
  HostileHarness harness;
  RawClient get(harness.port);
  get.Send("GET / HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n");
  const std::string page = get.Receive();
  RawClient head(harness.port);
  head.Send("HEAD / HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n");
  const std::string headers = head.Receive();
  EXPECT_EQ(headers.rfind("HTTP/1.1 200", 0), 0u) << headers;
  // HEAD must announce the same length the GET sends.
  EXPECT_EQ(FieldLine(headers, "Content-Length"), FieldLine(page, "Content-Length"));
  EXPECT_EQ(FieldLine(headers, "Content-Type"), "Content-Type: text/html; charset=utf-8");
  // Nothing may follow the blank line that ends the headers.
  EXPECT_EQ(headers.substr(headers.find("\r\n\r\n") + 4), "") << "no body";
}

TEST(HostileHttp, AClientThatStopsSendingStillGetsItsAnswer) {
  HostileHarness harness;
  RawClient client(harness.port);
  client.Send("GET " + PostTarget(300005) + " HTTP/1.1\r\nHost: s\r\n\r\n");
  // The client half-closes after its request; the post must still be stored and answered.
  client.CloseSending();
  const std::string answer = client.Receive();
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("stored\n"), std::string::npos);
  EXPECT_EQ(harness.Kept(), 1);
}

TEST(ClientAddress, TheForwardedAddressIsBelievedOnlyFromTheTrustedProxyAndReadFromTheRight) {
  struct Case {
    const char* label;
    std::string peer;
    HttpFields headers;
    std::string client;
  };
  // Only a header from the peer configured as TrustedProxy is believed; the address comes from the
  // rightmost entry across all X-Forwarded-For fields, in either letter case, spaces trimmed and
  // the proxy's own entry skipped; a rightmost entry that is no address, or no header at all,
  // leaves the peer's address.
  const Case cases[] = {
      {"no proxy header", "10.0.0.1", {}, "10.0.0.1"},
      {"an untrusted peer's header", "10.0.0.9", {{"X-Forwarded-For", "1.2.3.4"}}, "10.0.0.9"},
      {"the proxy's own entry", "10.0.0.1", {{"X-Forwarded-For", "198.51.100.7"}}, "198.51.100.7"},
      {"a client's forged entries stay on the left",
       "10.0.0.1",
       {{"X-Forwarded-For", "1.1.1.1, 2.2.2.2"}, {"x-forwarded-for", "198.51.100.7"}},
       "198.51.100.7"},
      {"in one list", "10.0.0.1", {{"X-Forwarded-For", "1.1.1.1,  2001:db8::1 "}}, "2001:db8::1"},
      {"the proxy named in its own chain is skipped",
       "10.0.0.1",
       {{"X-Forwarded-For", "198.51.100.7, 10.0.0.1"}},
       "198.51.100.7"},
      {"not an address", "10.0.0.1", {{"X-Forwarded-For", "1.1.1.1, evil"}}, "10.0.0.1"},
      {"the proxy without a header", "10.0.0.1", {}, "10.0.0.1"},
  };
  ScratchFolder folder;
  const auto store = OpenStore(folder.File("scores.sqlite3"));
  // No Start or Bind: ClientAddress is called directly on hand-built requests.
  ScoreServer server(*store, {.TrustedProxy = "10.0.0.1"});
  for (const Case& c : cases) {
    HttpRequest request;
    request.Peer = c.peer;
    request.Headers = c.headers;
    EXPECT_EQ(server.ClientAddress(request), c.client) << c.label;
  }
}

}  // namespace
