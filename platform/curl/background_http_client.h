// Runs the requests of another client on a thread of its own, so a slow or absent server never
// holds the window: Get and Post return at once with an empty text (the game throws replies
// away). The requests go out one after another in the order they were made, so a game's upload
// follows its score's post. Destruction waits for the requests still queued; the inner client's
// time-outs bound that wait.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http_client.h"

class BackgroundHttpClient : public HttpClient {
 public:
  explicit BackgroundHttpClient(HttpClient& inner) : inner_(inner) {}
  ~BackgroundHttpClient() override;
  std::string Get(const std::string& url) override;
  std::string Post(const std::string& url, const std::string& body, const std::string& contentType) override;

 private:
  void Queue(std::function<void()> request);
  void Work();

  HttpClient& inner_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::function<void()>> requests_;
  bool closing_ = false;
  std::thread worker_;
};
