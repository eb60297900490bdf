// Port: blocking HTTP requests. Every failure gives the empty text.
#pragma once

#include <string>

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::string Get(const std::string& url) = 0;
  virtual std::string Post(const std::string& url, const std::string& body, const std::string& contentType) = 0;
};
