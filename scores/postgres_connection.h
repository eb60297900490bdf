// A few libpq connections to one PostgreSQL database, shared by the server's threads, and the
// one way the store sends a statement through them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A statement's parameter: text, or bytes kept exactly (a recording may hold a NUL).
struct PgParam {
  std::string Value;
  bool Bytes = false;
};

PgParam PgNumber(std::int64_t number);

// libpq's own types, by the names its header gives them; only the store's sources include it.
typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

struct PgResultDeleter {
  void operator()(PGresult* result) const;
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

class PgPool {
 public:
  // Nothing is connected yet; Take connects, with the session's settings in `options` as
  // libpq's options parameter takes them ("-c name=value ...").
  PgPool(std::string uri, std::size_t connections, std::string options = "");
  ~PgPool();
  PgPool(const PgPool&) = delete;
  PgPool& operator=(const PgPool&) = delete;

  // A connection for one caller at a time, handed back when the lease ends.
  class Lease {
   public:
    Lease(PgPool& pool, PGconn* connection) : pool_(pool), connection_(connection) {}
    ~Lease() { pool_.GiveBack(connection_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PGconn* get() const { return connection_; }

   private:
    PgPool& pool_;
    PGconn* connection_;
  };

  // Waits for a free connection; one that was lost (the database restarted, or was away) is
  // made again here, so the store recovers without a restart of the server.
  Lease Take();

 private:
  void GiveBack(PGconn* connection);

  const std::string uri_;
  const std::string options_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<PGconn*> free_;
};

// Runs sql with its parameters ($1, $2, ...), or without any the statements it holds. Rows in
// text, or in binary when bytes are wanted back; nothing, with one line on stderr, when the
// statement fails. Outside a transaction a statement with parameters is prepared once a
// connection, and planned no more.
std::optional<PgResult> PgRun(PGconn* connection, const char* sql, const std::vector<PgParam>& params = {},
                              bool binaryRows = false);

// A cell of a text row.
std::string PgText(const PgResult& result, int row, int column);
std::int64_t PgInteger(const PgResult& result, int row, int column);
