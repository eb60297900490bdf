// The post leaves the window's thread: a server that never answers must not hold the game.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "platform/curl/background_http_client.h"
#include "platform/curl/curl_http_client.h"

namespace {

// A server that answers only when the test lets it.
class HeldClient : public HttpClient {
 public:
  std::string Get(const std::string& url) override {
    started.set_value(url);
    release.get_future().wait();
    return "ok";
  }
  std::string Post(const std::string& url, const std::string&, const std::string&) override { return Get(url); }
  std::promise<std::string> started;
  std::promise<void> release;
};

// A server that notes the order requests reach it in.
class NotingClient : public HttpClient {
 public:
  std::string Get(const std::string& url) override {
    Seen.push_back("GET " + url);
    return {};
  }
  std::string Post(const std::string& url, const std::string& body, const std::string& type) override {
    Seen.push_back("POST " + url + " " + type + " " + body);
    return {};
  }
  std::vector<std::string> Seen;
};

TEST(BackgroundHttp, GetReturnsAtOnceAndClosingWaitsForTheRequestInFlight) {
  HeldClient server;
  std::future<std::string> started = server.started.get_future();
  std::future<void> closed;
  {
    auto client = std::make_unique<BackgroundHttpClient>(server);
    EXPECT_EQ(client->Get("http://host/a"), "") << "the caller never waits for the answer";
    EXPECT_EQ(started.get(), "http://host/a");
    closed = std::async(std::launch::async, [&client] { client.reset(); });
    EXPECT_EQ(closed.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "closing waits for the request in flight";
    server.release.set_value();
    closed.get();
  }
}

TEST(BackgroundHttp, RequestsGoOutInTheOrderTheyWereMade) {
  NotingClient server;
  {
    BackgroundHttpClient client(server);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(client.Get("/post" + std::to_string(i)), "");
      EXPECT_EQ(client.Post("/recordings", "game" + std::to_string(i), "text/plain"), "");
    }
  }
  EXPECT_EQ(server.Seen, (std::vector<std::string>{"GET /post0", "POST /recordings text/plain game0", "GET /post1",
                                                  "POST /recordings text/plain game1", "GET /post2",
                                                  "POST /recordings text/plain game2"}));
}

TEST(BackgroundHttp, ARefusedConnectionIsSilentAndEmpty) {
  // Port 1 on the loopback has no listener: the connection is refused at once.
  CurlHttpClient curl;
  EXPECT_EQ(curl.Get("http://127.0.0.1:1/mibbets/hiscore.php?q=1"), "");
  BackgroundHttpClient background(curl);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(background.Get("http://127.0.0.1:1/x"), "");
}

}  // namespace
