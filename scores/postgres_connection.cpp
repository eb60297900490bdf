#include "scores/postgres_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

void PgResultDeleter::operator()(PGresult* result) const { PQclear(result); }

PgParam PgNumber(std::int64_t number) { return {std::to_string(number), false}; }

PgPool::PgPool(std::string uri, std::size_t connections) : uri_(std::move(uri)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(connections, 1); ++i) free_.push_back(nullptr);
}

PgPool::~PgPool() {
  for (PGconn* connection : free_) PQfinish(connection);
}

PgPool::Lease PgPool::Take() {
  PGconn* connection = nullptr;
  {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !free_.empty(); });
    connection = free_.back();
    free_.pop_back();
  }
  if (!connection) {
    connection = PQconnectdb(uri_.c_str());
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
  // Without parameters the simple protocol runs it, which takes several statements at once.
  PgResult result(params.empty() && !binaryRows
                      ? PQexec(connection, sql)
                      : PQexecParams(connection, sql, int(params.size()), nullptr, values.data(), lengths.data(),
                                     formats.data(), binaryRows ? 1 : 0));
  const ExecStatusType status = PQresultStatus(result.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  std::fprintf(stderr, "scores: %s", PQerrorMessage(connection));
  return std::nullopt;
}

std::string PgText(const PgResult& result, int row, int column) {
  return std::string(PQgetvalue(result.get(), row, column), std::size_t(PQgetlength(result.get(), row, column)));
}

std::int64_t PgInteger(const PgResult& result, int row, int column) {
  return std::strtoll(PQgetvalue(result.get(), row, column), nullptr, 10);
}
