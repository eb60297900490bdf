// The browser version's files, served under /play/ beside the table, so that the page's posts
// and uploads come from the server's own origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scores/http_server.h"

constexpr char kSitePrefix[] = "/play";

// The file a request path names under /play/ (a folder's index.html), with the type a browser
// insists on; nothing for a path outside the folder, or no such regular file.
std::optional<HttpResponse> SiteFile(const std::string& dir, std::string_view path);
