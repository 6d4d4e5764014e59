// Internal to the IBPP layer: the client library's entry points, resolved at
// load time, and the status-vector check that turns an engine error into an
// SQLException.
#pragma once

#include "platform/ibpp/ibpp.h"

#include <ibase.h>

#include <set>
#include <string>

namespace IBPP {

static_assert(sizeof(FB_API_HANDLE) == sizeof(unsigned), "handles are kept as unsigned");
static_assert(sizeof(ISC_QUAD) == 2 * sizeof(std::uint32_t), "blob identities are kept as two words");

struct Driver::Api {
  decltype(&isc_attach_database) attachDatabase;
  decltype(&isc_detach_database) detachDatabase;
  decltype(&isc_start_multiple) startMultiple;
  decltype(&isc_commit_transaction) commitTransaction;
  decltype(&isc_rollback_transaction) rollbackTransaction;
  decltype(&isc_dsql_allocate_statement) allocateStatement;
  decltype(&isc_dsql_prepare) prepare;
  decltype(&isc_dsql_describe) describe;
  decltype(&isc_dsql_describe_bind) describeBind;
  decltype(&isc_dsql_execute) execute;
  decltype(&isc_dsql_execute2) execute2;
  decltype(&isc_dsql_fetch) fetch;
  decltype(&isc_dsql_free_statement) freeStatement;
  decltype(&isc_dsql_sql_info) sqlInfo;
  decltype(&isc_create_blob2) createBlob;
  decltype(&isc_open_blob2) openBlob;
  decltype(&isc_get_segment) getSegment;
  decltype(&isc_put_segment) putSegment;
  decltype(&isc_close_blob) closeBlob;
  decltype(&isc_cancel_blob) cancelBlob;
  decltype(&isc_blob_info) blobInfo;
  decltype(&fb_interpret) interpret;
  decltype(&isc_sqlcode) sqlcode;
  decltype(&isc_vax_integer) vaxInteger;
};

// What Disconnect ends first.
struct IDatabase::Attached {
  std::set<ITransaction*> mTransactions;
  std::set<IStatement*> mStatements;
};

namespace detail {

// The engine's messages of a status vector, one per line.
std::string statusText(const Driver::Api& pApi, const ISC_STATUS* pStatus);

// Throws SQLException when the status vector holds an error.
void check(const Driver::Api& pApi, const ISC_STATUS* pStatus, const char* pOrigin);

}  // namespace detail
}  // namespace IBPP
