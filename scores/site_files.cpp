/*
 * Maps a request path under /play/ to a regular file in the site folder, typed by its extension.
 * InsideSite strips the prefix, StaysInside refuses any ".." segment, backslash or NUL, and
 * SiteFile appends index.html for a folder path before checking that the file exists. The response
 * names the file rather than carrying its bytes.
 */
#include "scores/site_files.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// The module, its loader and its packed files need their exact types, or browsers refuse them.
constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".ini", "text/plain; charset=utf-8"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".bmp", "image/bmp"},
    {".txt", "text/plain"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
};

std::string TypeOf(const std::filesystem::path& file) {
  const std::string extension = file.extension().string();
  for (const auto& [known, type] : kTypes)
    if (known == extension) return std::string(type);
  // Any unlisted extension, or none at all, is sent as plain bytes.
  return "application/octet-stream";
}

// The part after /play/, or nothing for another path.
std::optional<std::string_view> InsideSite(std::string_view path) {
  const std::string_view prefix = kSitePrefix;
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  path.remove_prefix(prefix.size());
  // A bare /play gives an empty part, which SiteFile serves as index.html; /playground fails the
  // slash check below.
  if (path.empty()) return path;
  if (path.front() != '/') return std::nullopt;
  return path.substr(1);
}

// No step out of the folder, whatever the path's spelling.
bool StaysInside(std::string_view relative) {
  std::size_t start = 0;
  // Running up to size itself checks the segment after the last slash too: "a/.." yields "a", then
  // "..".
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return relative.find('\\') == std::string_view::npos && relative.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<HttpResponse> SiteFile(const std::string& dir, std::string_view path) {
  const auto relative = InsideSite(path);
  if (!relative || !StaysInside(*relative)) return std::nullopt;
  std::string name(*relative);
  if (name.empty() || name.back() == '/') name += "index.html";
  const std::filesystem::path file = std::filesystem::path(dir) / name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  HttpResponse response;
  response.ContentType = TypeOf(file);
  response.File = file.string();
  return response;
}
