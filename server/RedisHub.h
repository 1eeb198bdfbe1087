// Several servers as one: the names signed in, the quick-match queue and the relay between
// players on different servers live in Redis. Each server listens on its own channel for events
// addressed to its connections. Redis may go away and come back: the hub reconnects by itself,
// refuses sign-ins meanwhile and puts its own players and waiters back when Redis returns.
#pragma once

#include <memory>
#include <string>

#include "server/Hub.h"

namespace match {

struct RedisOptions {
  std::string hostPort;      // HOST:PORT
  int presenceSeconds = 10;  // a server that stops renewing its players loses them after this
};

// Throws std::runtime_error when the address is malformed; an unreachable Redis is retried.
std::unique_ptr<Hub> makeRedisHub(const RedisOptions& options, std::uint64_t seed,
                                  Records& records);

// Records kept in Redis (hash tessalin:player:NAME), each round claimed once there; the rounds
// this server counted are also written to `local`. For several servers without a database.
std::unique_ptr<RecordStore> makeRedisStore(const std::string& hostPort,
                                            std::unique_ptr<RecordStore> local);

}  // namespace match
