#include "platform/curl/background_http_client.h"

namespace {
// A game sends two requests when it ends; a queue this long means the server has stopped
// answering, and more waiting requests would only hold up closing the game.
constexpr std::size_t kMostQueued = 16;
}  // namespace

BackgroundHttpClient::~BackgroundHttpClient() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  queued_.notify_one();
  if (worker_.joinable()) worker_.join();
}

std::string BackgroundHttpClient::Get(const std::string& url) {
  Queue([this, url] { inner_.Get(url); });
  return {};
}

std::string BackgroundHttpClient::Post(const std::string& url, const std::string& body,
                                       const std::string& contentType) {
  Queue([this, url, body, contentType] { inner_.Post(url, body, contentType); });
  return {};
}

void BackgroundHttpClient::Queue(std::function<void()> request) {
  {
    std::lock_guard lock(mutex_);
    if (requests_.size() >= kMostQueued) return;
    requests_.push_back(std::move(request));
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  queued_.notify_one();
}

void BackgroundHttpClient::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return closing_ || !requests_.empty(); });
    if (requests_.empty()) return;
    std::function<void()> request = std::move(requests_.front());
    requests_.pop_front();
    lock.unlock();
    request();
    lock.lock();
  }
}
