/*
 * Lends a fixed number of lazily made libpq connections to one thread at a time, and sends every
 * statement through PgRun. PgRun uses the simple protocol for statements without parameters,
 * RunPrepared outside a transaction, and unprepared PQexecParams inside one. RunPrepared names a
 * statement by a hash of its text and prepares it on a connection the first time that connection
 * reports the name unknown. Results are held in PgResult, which clears them when it is destroyed.
 */
#include "scores/postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

void PgResultDeleter::operator()(PGresult* result) const { PQclear(result); }

PgParam PgNumber(std::int64_t number) { return {std::to_string(number), false}; }

PgPool::PgPool(std::string uri, std::size_t connections, std::string options)
    : uri_(std::move(uri)), options_(std::move(options)) {
  // Null slots are connections not yet made; a pool asked for 0 connections still gets one slot.
  for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) free_.push_back(nullptr);
}

PgPool::~PgPool() {
  // Only connections that have been handed back are closed here, so every Lease must end before
  // the pool does.
  for (PGconn* connection : free_) PQfinish(connection);
}

PgPool::Lease PgPool::Take() {
  PGconn* connection = nullptr;
  {
    std::unique_lock lock(mutex_);
    // The connecting or resetting below happens after the lock is released, so a slow database
    // does not stop other threads from taking or returning connections.
    returned_.wait(lock, [this] { return !free_.empty(); });
    connection = free_.back();
    free_.pop_back();
  }
  if (!connection) {
    const char* keywords[] = {"dbname", "options", nullptr};
    const char* values[] = {uri_.c_str(), options_.c_str(), nullptr};
    // A failed connect still returns a connection in a bad state; statements on it fail, and the
    // next Take resets it.
    connection = PQconnectdbParams(keywords, values, 1);
  } else if (PQstatus(connection) != CONNECTION_OK) {
    PQreset(connection);
  }
  return Lease(*this, connection);
}

void PgPool::GiveBack(PGconn* connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(connection);
  }
  returned_.notify_one();
}

namespace {

// Compared with a failed statement's SQLSTATE to tell a name not yet prepared on this connection
// from every other error.
constexpr char kNoSuchStatement[] = "26000";

bool Succeeded(const PgResult& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool IsUnprepared(const PgResult& result) {
  const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
  return state && std::string_view(state) == kNoSuchStatement;
}

// A statement's name on every connection: the same text, the same name. A failed first try
// would abort a transaction, so only statements outside one are prepared.
PgResult RunPrepared(PGconn* connection, const char* sql, int count, const char* const* values, const int* lengths,
                     const int* formats, int rowFormat) {
  // The same text gives the same name on every connection, so each connection prepares a given
  // statement once and reuses it afterwards.
  const std::string name = "mibbetfall_" + std::to_string(std::hash<std::string_view>()(sql));
  PgResult result(PQexecPrepared(connection, name.c_str(), count, values, lengths, formats, rowFormat));
  if (Succeeded(result) || !IsUnprepared(result)) return result;
  PgResult prepared(PQprepare(connection, name.c_str(), sql, count, nullptr));
  if (!Succeeded(prepared)) return prepared;
  return PgResult(PQexecPrepared(connection, name.c_str(), count, values, lengths, formats, rowFormat));
}

}  // namespace

std::optional<PgResult> PgRun(PGconn* connection, const char* sql, const std::vector<PgParam>& params,
                              bool binaryRows) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const PgParam& param : params) {
    values.push_back(param.Value.c_str());
    lengths.push_back(int(param.Value.size()));
    formats.push_back(param.Bytes ? 1 : 0);
  }
  const int count = int(params.size());
  // Format 1 asks for binary rows, in which a bytea cell arrives as its raw bytes rather than as
  // escaped text.
  const int rowFormat = binaryRows ? 1 : 0;
  // Without parameters the simple protocol runs it, which takes several statements at once.
  PgResult result = params.empty() && !binaryRows ? PgResult(PQexec(connection, sql))
                    : PQtransactionStatus(connection) == PQTRANS_IDLE
                        ? RunPrepared(connection, sql, count, values.data(), lengths.data(), formats.data(), rowFormat)
                        : PgResult(PQexecParams(connection, sql, count, nullptr, values.data(), lengths.data(),
                                                formats.data(), rowFormat));
  if (Succeeded(result)) return result;
  std::fprintf(stderr, "scores: %s", PQerrorMessage(connection));
  return std::nullopt;
}

std::string PgText(const PgResult& result, int row, int column) {
  // Uses the cell's length rather than a terminating NUL, so binary cells that hold NUL bytes come
  // back whole.
  return std::string(PQgetvalue(result.get(), row, column), std::size_t(PQgetlength(result.get(), row, column)));
}

std::int64_t PgInteger(const PgResult& result, int row, int column) {
  // A NULL or non-numeric cell reads as 0.
  return std::strtoll(PQgetvalue(result.get(), row, column), nullptr, 10);
}
