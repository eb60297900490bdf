// What the score server's tests share: a scratch folder for a database and opening a store in it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <memory>
#include <string>

#include "scores/sqlite_score_store.h"

// A folder of its own for a test's database, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mibbetfall-scores-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The server refuses a body it will not take before reading it, and closes: a test's client still
// writing it would be killed by SIGPIPE, where a real one sees a closed connection.
inline void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

inline std::unique_ptr<SqliteScoreStore> OpenStore(const std::string& file, StoreLimits limits = {}) {
  std::string error;
  auto store = SqliteScoreStore::Open(file, limits, error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}
