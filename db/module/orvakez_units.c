/*
 * The units a backend's session may reach, kept in the backend's memory.
 *
 * The unit rules compare each row's MA_DV2 with the units of the session its connection is
 * bound to (orv_session_binding). Reading the binding table in every statement (opening it
 * and its index, its locks, its own policy) was most of the rules' cost, so the units are
 * read once and kept until a binding changes: every write of orv_session_binding fires
 * orv_binding_changed(), which queues an invalidation of the table's relcache entry; at
 * commit every backend receives it and drops its copy before its next transaction (its own
 * backend at the next command). A full cache reset drops it too.
 */
#include "postgres.h"

#include "catalog/namespace.h"
#include "catalog/pg_type.h"
#include "commands/trigger.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "miscadmin.h"
#include "storage/lmgr.h"
#include "utils/array.h"
#include "utils/inval.h"
#include "utils/lsyscache.h"
#include "utils/memutils.h"
#include "utils/snapmgr.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(orv_bound_units);
PG_FUNCTION_INFO_V1(orv_binding_changed);

void _PG_init(void);

static ArrayType *cached_units; /* in TopMemoryContext; valid while cache_valid */
static bool cache_valid;
static Oid cached_user;
static Oid binding_relid = InvalidOid;
static uint64 invalidations;
static SPIPlanPtr binding_plan;

static void
binding_invalidated(Datum arg, Oid relid)
{
    if (!OidIsValid(relid) || relid == binding_relid)
    {
        cache_valid = false;
        invalidations++;
    }
}

void
_PG_init(void)
{
    CacheRegisterRelcacheCallback(binding_invalidated, (Datum) 0);
}

/* Reads this backend's binding with the caller's rights; no binding grants no unit. */
static ArrayType *
read_units(bool *settled)
{
    Oid relid;
    uint64 before;
    Datum arg;
    int rc;
    ArrayType *units;
    MemoryContext caller = CurrentMemoryContext;

    relid = get_relname_relid("orv_session_binding", get_namespace_oid("public", false));
    if (!OidIsValid(relid))
        ereport(ERROR, (errcode(ERRCODE_UNDEFINED_TABLE),
                        errmsg("orv_bound_units: table public.orv_session_binding does not exist")));
    binding_relid = relid;
    /*
     * The lock takes the invalidations already sent; a binding committed after the snapshot
     * below sends its invalidation later, which either arrives during this read (then the
     * result is not kept) or drops the copy at a later transaction.
     */
    LockRelationOid(relid, AccessShareLock);
    before = invalidations;

    if (SPI_connect() != SPI_OK_CONNECT)
        elog(ERROR, "orv_bound_units: SPI_connect failed");
    if (binding_plan == NULL)
    {
        Oid argtypes[1] = {INT4OID};
        /* Every name qualified: the caller's search path picks nothing here. */
        SPIPlanPtr plan = SPI_prepare("SELECT b.units FROM public.orv_session_binding b"
                                      " WHERE b.pid OPERATOR(pg_catalog.=) $1",
                                      1, argtypes);

        if (plan == NULL)
            elog(ERROR, "orv_bound_units: SPI_prepare failed: %s", SPI_result_code_string(SPI_result));
        if (SPI_keepplan(plan) != 0)
            elog(ERROR, "orv_bound_units: SPI_keepplan failed");
        binding_plan = plan;
    }
    arg = Int32GetDatum(MyProcPid);
    rc = SPI_execute_snapshot(binding_plan, &arg, NULL, GetLatestSnapshot(), InvalidSnapshot,
                              true, false, 2);
    if (rc != SPI_OK_SELECT)
        elog(ERROR, "orv_bound_units: reading the binding failed: %s", SPI_result_code_string(rc));

    if (SPI_processed == 1)
    {
        bool isnull;
        Datum d = SPI_getbinval(SPI_tuptable->vals[0], SPI_tuptable->tupdesc, 1, &isnull);
        MemoryContext spi = MemoryContextSwitchTo(TopMemoryContext);

        units = isnull ? construct_empty_array(VARCHAROID) : DatumGetArrayTypePCopy(d);
        MemoryContextSwitchTo(spi);
    }
    else
    {
        MemoryContext spi = MemoryContextSwitchTo(TopMemoryContext);

        units = construct_empty_array(VARCHAROID);
        MemoryContextSwitchTo(spi);
    }
    SPI_finish();
    MemoryContextSwitchTo(caller);

    *settled = invalidations == before;
    return units;
}

/*
 * orv_bound_units() RETURNS varchar[]: the units the calling backend's session may reach,
 * none when it is bound to no session.
 */
Datum
orv_bound_units(PG_FUNCTION_ARGS)
{
    ArrayType *result;

    if (!cache_valid || cached_user != GetUserId())
    {
        bool settled;
        ArrayType *units = read_units(&settled);

        if (cached_units != NULL)
            pfree(cached_units);
        cached_units = units;
        cached_user = GetUserId();
        cache_valid = settled;
    }
    result = (ArrayType *) palloc(VARSIZE(cached_units));
    memcpy(result, cached_units, VARSIZE(cached_units));
    PG_RETURN_ARRAYTYPE_P(result);
}

/* Statement trigger of orv_session_binding: every backend reads its binding afresh. */
Datum
orv_binding_changed(PG_FUNCTION_ARGS)
{
    TriggerData *trigger = (TriggerData *) fcinfo->context;

    if (!CALLED_AS_TRIGGER(fcinfo) || !TRIGGER_FIRED_FOR_STATEMENT(trigger->tg_event))
        ereport(ERROR, (errcode(ERRCODE_E_R_I_E_TRIGGER_PROTOCOL_VIOLATED),
                        errmsg("orv_binding_changed: must be fired as a statement trigger")));
    CacheInvalidateRelcache(trigger->tg_relation);
    return PointerGetDatum(NULL);
}
