// Several servers as one: the names signed in, the quick-match queue, the relay between players
// on different servers and the records live in Redis. Each server listens on its own channel
// for events addressed to its connections; results are claimed once in Redis and each server
// also writes the ones it counted into its own SQLite file.
#pragma once

#include <memory>
#include <string>

#include "server/Hub.h"

namespace match {

// HOST:PORT; throws std::runtime_error when Redis cannot be reached.
std::unique_ptr<Hub> makeRedisHub(const std::string& hostPort, std::uint64_t seed,
                                  SqliteRecords& local);

}  // namespace match
