// mibbetfall-scores: the online high-score table the game posts to, and the verifier of the
// recordings that prove its scores.
//   mibbetfall-scores [--listen HOST:PORT] [--db FILE|postgresql://...] [--rate-limit POSTS_A_MINUTE] [--site DIR]
//                     [--verifiers N] [--upload-limit UPLOADS_A_MINUTE] [--recordings-mb MB]
//                     [--trust-proxy ADDRESS] [--connections-per-address N]
// Port 0 takes a free port; the first line printed names the address served. SIGINT or SIGTERM
// stops it cleanly.
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/files.h"
#include "scores/postgres_jobs.h"
#include "scores/postgres_score_store.h"
#include "scores/score_server.h"
#include "scores/sqlite_score_store.h"
#include "sim/verification.h"

namespace {

constexpr char kUsage[] =
    "usage: mibbetfall-scores [--listen HOST:PORT] [--db FILE|postgresql://...] [--rate-limit POSTS_A_MINUTE]\n"
    "                         [--site DIR] [--verifiers N] [--upload-limit UPLOADS_A_MINUTE] [--recordings-mb MB]\n"
    "                         [--trust-proxy ADDRESS] [--connections-per-address N]\n";
// What --help adds below the usage; the manual page mibbetfall-scores(8) says the same at length.
constexpr char kHelp[] =
    "       mibbetfall-scores --help | --version\n"
    "The online high-score table the game posts to, and the verifier of the recordings behind its scores.\n"
    "\n"
    "  --listen HOST:PORT             the address to serve (127.0.0.1:8787; port 0 takes a free one)\n"
    "  --db FILE|postgresql://...     the SQLite file, or a PostgreSQL database that servers share\n"
    "                                 ($XDG_DATA_HOME/mibbetfall/scores.sqlite3, else ~/.local/share/...)\n"
    "  --rate-limit POSTS_A_MINUTE    posts an address may send a minute (6; 0 lifts the limit)\n"
    "  --site DIR                     the browser version's folder, served under /play/\n"
    "  --verifiers N                  recordings re-run at a time (2)\n"
    "  --upload-limit UPLOADS_A_MINUTE  uploads an address may send a minute (6; 0 lifts the limit)\n"
    "  --recordings-mb MB             the recordings' text the database may hold (4096)\n"
    "  --trust-proxy ADDRESS          the reverse proxy whose X-Forwarded-For names the client\n"
    "  --connections-per-address N    connections an address may hold (32; 0 lifts the limit)\n"
    "  --help                         show this help and exit\n"
    "  --version                      show the version and exit\n";

struct Arguments {
  std::string Host = "127.0.0.1";
  int Port = 8787;
  std::string Database;
  int PostsPerMinute = ServerOptions{}.PostsPerMinute;
  std::string Site;  // the browser version's folder, served under /play/
  int Verifiers = ServerOptions{}.Verifiers;
  int UploadsPerMinute = ServerOptions{}.UploadsPerMinute;
  std::int64_t MostRecordingBytes = ServerOptions{}.MostRecordingBytes;
  std::string TrustedProxy;  // the reverse proxy's address, as its connections come from
  int ConnectionsPerAddress = int(HttpLimits{}.ConnectionsPerAddress);
};

std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// HOST:PORT, with an IPv6 host in brackets ("[::1]:8787").
bool ReadListenAddress(std::string_view text, Arguments& arguments) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const auto port = WholeNumber(text.substr(colon + 1), 0, 65535);
  if (!port) return false;
  arguments.Host = host;
  arguments.Port = *port;
  return true;
}

bool ReadDatabase(std::string_view text, Arguments& arguments) {
  arguments.Database = text;
  return !text.empty();
}

bool ReadNumber(std::string_view text, int lowest, int highest, int& into) {
  const auto number = WholeNumber(text, lowest, highest);
  into = number.value_or(into);
  return number.has_value();
}

bool ReadRateLimit(std::string_view text, Arguments& arguments) {
  return ReadNumber(text, 0, 1000000, arguments.PostsPerMinute);
}

bool ReadUploadLimit(std::string_view text, Arguments& arguments) {
  return ReadNumber(text, 0, 1000000, arguments.UploadsPerMinute);
}

// More re-runs at once than cores only slows each of them down.
bool ReadVerifiers(std::string_view text, Arguments& arguments) {
  return ReadNumber(text, 1, 64, arguments.Verifiers);
}

bool ReadRecordingMegabytes(std::string_view text, Arguments& arguments) {
  int megabytes = 0;
  if (!ReadNumber(text, 1, 100000000, megabytes)) return false;
  arguments.MostRecordingBytes = std::int64_t{megabytes} << 20;
  return true;
}

bool ReadSite(std::string_view text, Arguments& arguments) {
  arguments.Site = text;
  return !text.empty();
}

bool ReadTrustedProxy(std::string_view text, Arguments& arguments) {
  arguments.TrustedProxy = text;
  return IsIpAddress(arguments.TrustedProxy);
}

// 0 lifts the limit, as a benchmark from one address needs.
bool ReadConnectionsPerAddress(std::string_view text, Arguments& arguments) {
  return ReadNumber(text, 0, 65535, arguments.ConnectionsPerAddress);
}

using OptionReader = bool (*)(std::string_view, Arguments&);
constexpr std::pair<std::string_view, OptionReader> kOptions[] = {
    {"--listen", ReadListenAddress},   {"--db", ReadDatabase},        {"--rate-limit", ReadRateLimit},
    {"--site", ReadSite},              {"--verifiers", ReadVerifiers}, {"--upload-limit", ReadUploadLimit},
    {"--recordings-mb", ReadRecordingMegabytes}, {"--trust-proxy", ReadTrustedProxy},
    {"--connections-per-address", ReadConnectionsPerAddress}};

std::optional<Arguments> ReadArguments(int argc, char** argv) {
  if (argc % 2 == 0) return std::nullopt;  // an option without its value
  Arguments arguments;
  for (int i = 1; i < argc; i += 2) {
    const auto* option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                      [&](const auto& known) { return known.first == argv[i]; });
    if (option == std::end(kOptions) || !option->second(argv[i + 1], arguments)) return std::nullopt;
  }
  return arguments;
}

// The user's data folder, as the game keeps its own table there (no asset folder to prefer).
std::string DefaultDatabase() {
  const std::string folder = WritableFolder("", "XDG_DATA_HOME", ".local/share");
  return folder.empty() ? "" : folder + "scores.sqlite3";
}

bool IsPostgresUri(const std::string& database) {
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

// A thread serving requests waits out each statement's round trip and each post's flush to the
// database's disk; more of them in flight share one flush between more posts. (Over SQLite, more
// threads than a few only queue for its one connection.)
constexpr int kPostgresHttpThreads = 16;
// A connection for each of those threads, and a couple for the re-runs' answers.
constexpr std::size_t kPostgresConnections = kPostgresHttpThreads + 2;

// Behind a proxy every connection comes from the proxy, which limits its clients itself.
HttpLimits HttpLimitsOf(const Arguments& arguments) {
  HttpLimits limits;
  limits.ConnectionsPerAddress = arguments.TrustedProxy.empty() ? unsigned(arguments.ConnectionsPerAddress) : 0;
  if (IsPostgresUri(arguments.Database)) limits.Threads = kPostgresHttpThreads;
  return limits;
}

Verification Verify(const std::string& text) { return VerifyRecording(text); }

// Servers that share a PostgreSQL database share the count of each address's posts there too,
// and the queue of re-runs; a SQLite file has one server, which keeps both in its memory.
struct OpenedStore {
  std::unique_ptr<ScoreStore> Store;
  std::unique_ptr<AddressLimiter> SharedPostLimit;
  std::unique_ptr<VerificationJobs> SharedVerifications;
};

OpenedStore OpenStore(const Arguments& arguments, std::string& error) {
  if (!IsPostgresUri(arguments.Database))
    return {SqliteScoreStore::Open(arguments.Database, StoreLimits{}, error), nullptr, nullptr};
  auto store = PostgresScoreStore::Open(arguments.Database, StoreLimits{}, kPostgresConnections, error);
  if (!store) return {};
  auto limit =
      std::make_unique<PostgresScoreStore::PostLimit>(arguments.Database, arguments.PostsPerMinute, kPostgresConnections);
  auto jobs = std::make_unique<PostgresVerificationJobs>(arguments.Database, Verify, arguments.Verifiers,
                                                         ServerOptions{}.WaitingVerifications);
  return {std::move(store), std::move(limit), std::move(jobs)};
}

// A URI may carry a password: of a URI, only the scheme and what follows its last @ are shown.
std::string ShownDatabase(const std::string& database) {
  const std::size_t at = database.rfind('@');
  if (!IsPostgresUri(database) || at == std::string::npos) return database;
  return database.substr(0, database.find("//") + 2) + "..." + database.substr(at);
}

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked before any thread starts, so every thread inherits the mask and only sigwait below
  // sees the signals: the server then stops between requests, never inside one.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  if (const auto answered = AnswerHelpOrVersion(argc, argv, "mibbetfall-scores", std::string(kUsage) + kHelp))
    return *answered;
  auto arguments = ReadArguments(argc, argv);
  if (!arguments) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (arguments->Database.empty()) arguments->Database = DefaultDatabase();
  if (arguments->Database.empty()) {
    std::fputs("mibbetfall-scores: no data folder (neither XDG_DATA_HOME nor HOME): give --db FILE\n", stderr);
    return 1;
  }
  std::string error;
  const OpenedStore opened = OpenStore(*arguments, error);
  if (!opened.Store) {
    std::fprintf(stderr, "mibbetfall-scores: cannot open the database %s: %s\n",
                 ShownDatabase(arguments->Database).c_str(), error.c_str());
    return 1;
  }
  ScoreServer server(*opened.Store, ServerOptions{.PostsPerMinute = arguments->PostsPerMinute,
                                           .SharedPostLimit = opened.SharedPostLimit.get(),
                                           .Verify = Verify,
                                           .SharedVerifications = opened.SharedVerifications.get(),
                                           .Verifiers = arguments->Verifiers,
                                           .UploadsPerMinute = arguments->UploadsPerMinute,
                                           .MostRecordingBytes = arguments->MostRecordingBytes,
                                           .TrustedProxy = arguments->TrustedProxy,
                                           .Http = HttpLimitsOf(*arguments)});
  if (!arguments->Site.empty() && !server.ServeSite(arguments->Site)) {
    std::fprintf(stderr, "mibbetfall-scores: %s is not a folder to serve\n", arguments->Site.c_str());
    return 1;
  }
  const int port = server.Bind(arguments->Host, arguments->Port);
  if (port < 0) {
    std::fprintf(stderr, "mibbetfall-scores: cannot listen on %s:%d\n", arguments->Host.c_str(), arguments->Port);
    return 1;
  }
  if (!server.Start()) {
    std::fputs("mibbetfall-scores: the HTTP server cannot start\n", stderr);
    return 1;
  }
  const bool ipv6 = arguments->Host.find(':') != std::string::npos;
  std::printf("listening on http://%s%s%s:%d/ with %s\n", ipv6 ? "[" : "", arguments->Host.c_str(), ipv6 ? "]" : "",
              port, ShownDatabase(arguments->Database).c_str());
  if (!arguments->Site.empty())
    std::printf("the browser game on http://%s%s%s:%d/play/\n", ipv6 ? "[" : "", arguments->Host.c_str(),
                ipv6 ? "]" : "", port);
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  std::fprintf(stderr, "mibbetfall-scores: %s, stopping\n", strsignal(received));
  server.Stop();
  return 0;
}
