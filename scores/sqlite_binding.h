// Binding values to SQLite statements and reading text back, shared by the posts' and the
// recordings' halves of the store.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

// Bytes kept exactly as given (a recording may hold anything), as opposed to text.
struct Blob {
  std::string_view Bytes;
};

inline void BindOne(sqlite3_stmt* statement, int index, std::int64_t value) {
  sqlite3_bind_int64(statement, index, value);
}

inline void BindOne(sqlite3_stmt* statement, int index, const std::string& value) {
  sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
}

inline void BindOne(sqlite3_stmt* statement, int index, Blob value) {
  sqlite3_bind_blob64(statement, index, value.Bytes.data(), value.Bytes.size(), SQLITE_TRANSIENT);
}

template <typename... Values>
void Bind(sqlite3_stmt* statement, const Values&... values) {
  int index = 0;
  (BindOne(statement, ++index, values), ...);
}

inline std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? text : "";
}

inline std::string ColumnBytes(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return bytes ? std::string(bytes, std::size_t(sqlite3_column_bytes(statement, column))) : "";
}

inline std::string ModeText(char mode) { return std::string(1, mode); }
