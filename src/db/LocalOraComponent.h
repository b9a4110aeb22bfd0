#pragma once

#include "OraComponent.h"

#include <memory>

// A session object of the database component backed by the local database engine. The registry
// falls back to it for "OracleInProcServer.XOraSession" when nothing else is registered.
std::shared_ptr<OraSession> CreateLocalOraSession();
