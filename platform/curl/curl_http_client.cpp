/*
 * Makes HTTP requests through libcurl functions looked up at run time in the shared library named
 * to the constructor. The first request, from whichever thread, opens the library once; if
 * opening, a lookup or the global start fails, the reason goes to stderr and every later request
 * returns an empty text. Each request uses its own easy handle with bounded waits and hands back
 * the reply body only for a 2xx status.
 */
#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <iostream>

namespace {
// Three seconds to connect and five in all, connect included, so a dead server costs a request at
// most 5000 ms.
constexpr long kConnectTimeoutMs = 3000;
constexpr long kRequestTimeoutMs = 5000;

// libcurl hands the reply over in pieces; returning any count other than size * count would make
// it abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// Takes the function named from the opened library; false, with the reason, when it is missing.
template <typename Function>
bool Take(void* handle, const char* name, Function& function, std::string& error) {
  // dlsym gives a void*, cast here to the exact libcurl signature; a null result means the library
  // lacks that symbol.
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (!function) error = std::string("it has no ") + name;
  return function != nullptr;
}
}  // namespace

struct CurlHttpClient::Library {
  void* Handle = nullptr;
  decltype(&curl_global_init) GlobalInit = nullptr;
  decltype(&curl_global_cleanup) GlobalCleanup = nullptr;
  decltype(&curl_easy_init) EasyInit = nullptr;
  decltype(&curl_easy_setopt) EasySetopt = nullptr;
  decltype(&curl_easy_perform) EasyPerform = nullptr;
  decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
  decltype(&curl_slist_append) SlistAppend = nullptr;
  decltype(&curl_slist_free_all) SlistFreeAll = nullptr;

  bool TakeFunctions(std::string& error) {
    return Take(Handle, "curl_global_init", GlobalInit, error) &&
           Take(Handle, "curl_global_cleanup", GlobalCleanup, error) &&
           Take(Handle, "curl_easy_init", EasyInit, error) && Take(Handle, "curl_easy_setopt", EasySetopt, error) &&
           Take(Handle, "curl_easy_perform", EasyPerform, error) &&
           Take(Handle, "curl_easy_getinfo", EasyGetinfo, error) &&
           Take(Handle, "curl_easy_cleanup", EasyCleanup, error) &&
           Take(Handle, "curl_slist_append", SlistAppend, error) &&
           Take(Handle, "curl_slist_free_all", SlistFreeAll, error);
  }
};

CurlHttpClient::CurlHttpClient(std::string libraryName) : libraryName_(std::move(libraryName)) {}

// Cleanup runs only when Open succeeded, which is the one case where GlobalInit was called and
// returned CURLE_OK.
CurlHttpClient::~CurlHttpClient() {
  if (!library_) return;
  library_->GlobalCleanup();
  dlclose(library_->Handle);
}

const CurlHttpClient::Library* CurlHttpClient::Open() {
  // Requests come from several threads at once: the first one opens the library for all.
  std::call_once(opened_, [this] {
    auto library = std::make_unique<Library>();
    std::string error;
    // RTLD_NOW resolves every symbol at open, so an incomplete library fails here rather than in
    // the middle of a request; RTLD_LOCAL keeps its symbols away from other libraries.
    library->Handle = dlopen(libraryName_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library->Handle) error = dlerror();
    else if (!library->TakeFunctions(error)) dlclose(library->Handle);
    else if (library->GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      error = "it cannot start";
      dlclose(library->Handle);
    }
    if (!error.empty()) {
      std::cerr << "mibbetfall: cannot load " << libraryName_ << ", so scores are not posted online: " << error << "\n";
      return;
    }
    library_ = std::move(library);
  });
  return library_.get();
}

std::string CurlHttpClient::Get(const std::string& url) { return Perform(url, nullptr, ""); }

std::string CurlHttpClient::Post(const std::string& url, const std::string& body, const std::string& contentType) {
  return Perform(url, &body, contentType);
}

std::string CurlHttpClient::Perform(const std::string& url, const std::string* upload, const std::string& contentType) {
  const Library* lib = Open();
  if (!lib) return {};
  CURL* curl = lib->EasyInit();
  if (!curl) return {};
  std::string body;
  lib->EasySetopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its time-outs, since requests may run on threads other
  // than the main one.
  lib->EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->EasySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  lib->EasySetopt(curl, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
  lib->EasySetopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
  lib->EasySetopt(curl, CURLOPT_WRITEDATA, &body);
  curl_slist* headers = nullptr;
  if (upload) {
    // The header list must outlive the perform call, so it is freed only after the handle; for a
    // GET it stays null, and freeing a null list does nothing.
    headers = lib->SlistAppend(nullptr, ("Content-Type: " + contentType).c_str());
    lib->EasySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->EasySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(upload->size()));
    lib->EasySetopt(curl, CURLOPT_POSTFIELDS, upload->data());
  }
  const CURLcode result = lib->EasyPerform(curl);
  long status = 0;
  lib->EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib->EasyCleanup(curl);
  lib->SlistFreeAll(headers);
  // A transport error and a non-2xx status, such as a 404, both give an empty text, just as an
  // unreachable server does.
  if (result != CURLE_OK || status < 200 || status >= 300) return {};
  return body;
}
