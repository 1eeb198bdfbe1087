// Records in PostgreSQL, for several servers sharing their players: one database that outlives
// Redis. A round is claimed once by the results table's key, inside the transaction that adds
// the win and the loss.
#pragma once

#include <memory>
#include <string>

#include "server/Records.h"

namespace match {

// conninfo: a libpq connection string ("host=127.0.0.1 port=5432 dbname=tessalin user=tessalin");
// the password comes the way libpq looks for it (PGPASSWORD, PGPASSFILE, ~/.pgpass), never on
// the command line. Connects on first use and again after a failure; throws when it cannot.
std::unique_ptr<RecordStore> makePostgresStore(const std::string& conninfo);

}  // namespace match
