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
 *
 * The rules call orv_unit_allowed(ma_dv2) on each row: a lookup in the kept units, with no
 * copy of the array and no detoast per row. Its support function gives the planner what the
 * equivalent ma_dv2 = ANY (orv_bound_units()) would give: that clause's selectivity, and that
 * clause as a lossy index condition, so scans keep their indexes on ma_dv2.
 *
 * Both functions are parallel safe. A parallel worker is another process, bound to nothing:
 * it reads the binding of its leader, as the binding table's owner (the table's policy shows
 * a backend its own row only) and by the leader's process id alone. Leader and workers read
 * it with the parallel query's snapshot, which they share, so a worker keeps exactly the
 * units the leader tests its own rows with, also when a rebind commits during the query.
 */
#include "postgres.h"

#include "access/parallel.h"
#include "catalog/namespace.h"
#include "catalog/pg_class.h"
#include "catalog/pg_type.h"
#include "commands/trigger.h"
#include "executor/spi.h"
#include "fmgr.h"
#include "miscadmin.h"
#include "nodes/makefuncs.h"
#include "nodes/nodeFuncs.h"
#include "nodes/pathnodes.h"
#include "nodes/supportnodes.h"
#include "optimizer/optimizer.h"
#include "parser/parse_func.h"
#include "storage/lmgr.h"
#include "storage/proc.h"
#include "utils/acl.h"
#include "catalog/pg_collation.h"
#include "catalog/pg_operator.h"
#include "utils/array.h"
#include "utils/fmgroids.h"
#include "utils/inval.h"
#include "utils/lsyscache.h"
#include "utils/memutils.h"
#include "utils/snapmgr.h"
#include "utils/syscache.h"

PG_MODULE_MAGIC;

PG_FUNCTION_INFO_V1(orv_bound_units);
PG_FUNCTION_INFO_V1(orv_binding_changed);
PG_FUNCTION_INFO_V1(orv_unit_allowed);
PG_FUNCTION_INFO_V1(orv_unit_allowed_support);

void _PG_init(void);

typedef struct UnitKey
{
    int len;
    const char *data; /* points into cached_units */
} UnitKey;

static ArrayType *cached_units; /* in TopMemoryContext; valid while cache_valid */
static UnitKey *cached_keys;    /* cached_units' non-null elements, sorted by unit_key_cmp */
static int cached_nkeys;
static bool cache_valid;
static Oid cached_user;
static Oid binding_relid = InvalidOid;
static uint64 invalidations;
static SPIPlanPtr binding_plan;

/*
 * What the kept units were read with in parallel mode: the query's snapshot (its visibility,
 * which a later snapshot at the same address would not share). Unset outside parallel mode.
 */
static bool cached_in_parallel;
static SnapshotData cached_snap;
static TransactionId *cached_xip;
static TransactionId *cached_subxip;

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

/*
 * Runs the binding's read of process pid with snapshot. A worker reads as the table's owner,
 * whose rights the table's policy does not limit, and only once the caller may read the
 * table at all, as its leader must.
 */
static int
execute_binding_read(int pid, Snapshot snapshot, Oid relid)
{
    Datum arg = Int32GetDatum(pid);
    Oid saved_user;
    int saved_context;
    Oid owner;
    HeapTuple classtup;
    int rc;

    if (!IsParallelWorker())
        return SPI_execute_snapshot(binding_plan, &arg, NULL, snapshot, InvalidSnapshot, true, false, 2);

    if (pg_class_aclcheck(relid, GetUserId(), ACL_SELECT) != ACLCHECK_OK)
        aclcheck_error(ACLCHECK_NO_PRIV, OBJECT_TABLE, "orv_session_binding");
    classtup = SearchSysCache1(RELOID, ObjectIdGetDatum(relid));
    if (!HeapTupleIsValid(classtup))
        elog(ERROR, "orv_bound_units: cache lookup failed for relation %u", relid);
    owner = ((Form_pg_class) GETSTRUCT(classtup))->relowner;
    ReleaseSysCache(classtup);

    GetUserIdAndSecContext(&saved_user, &saved_context);
    SetUserIdAndSecContext(owner, saved_context | SECURITY_LOCAL_USERID_CHANGE | SECURITY_RESTRICTED_OPERATION);
    PG_TRY();
    {
        rc = SPI_execute_snapshot(binding_plan, &arg, NULL, snapshot, InvalidSnapshot, true, false, 2);
    }
    PG_FINALLY();
    {
        SetUserIdAndSecContext(saved_user, saved_context);
    }
    PG_END_TRY();
    return rc;
}

/*
 * Reads the binding of this backend (of its leader in a parallel worker) with snapshot; no
 * binding grants no unit.
 */
static ArrayType *
read_units(int pid, Snapshot snapshot, bool *settled)
{
    Oid relid;
    uint64 before;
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
    rc = execute_binding_read(pid, snapshot, relid);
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

static bool
same_visibility(Snapshot a, Snapshot b)
{
    return a->xmin == b->xmin && a->xmax == b->xmax && a->curcid == b->curcid && a->xcnt == b->xcnt &&
           a->subxcnt == b->subxcnt && a->suboverflowed == b->suboverflowed &&
           a->takenDuringRecovery == b->takenDuringRecovery &&
           (a->xcnt == 0 || memcmp(a->xip, b->xip, sizeof(TransactionId) * a->xcnt) == 0) &&
           (a->subxcnt == 0 || memcmp(a->subxip, b->subxip, sizeof(TransactionId) * a->subxcnt) == 0);
}

static void
keep_snapshot(Snapshot snapshot)
{
    if (cached_xip != NULL)
        pfree(cached_xip);
    if (cached_subxip != NULL)
        pfree(cached_subxip);
    cached_snap = *snapshot;
    cached_xip = MemoryContextAlloc(TopMemoryContext, sizeof(TransactionId) * (snapshot->xcnt + 1));
    memcpy(cached_xip, snapshot->xip, sizeof(TransactionId) * snapshot->xcnt);
    cached_subxip = MemoryContextAlloc(TopMemoryContext, sizeof(TransactionId) * (snapshot->subxcnt + 1));
    memcpy(cached_subxip, snapshot->subxip, sizeof(TransactionId) * snapshot->subxcnt);
    cached_snap.xip = cached_xip;
    cached_snap.subxip = cached_subxip;
}

static int
unit_key_cmp(const void *a, const void *b)
{
    const UnitKey *x = a;
    const UnitKey *y = b;

    if (x->len != y->len)
        return x->len < y->len ? -1 : 1;
    return memcmp(x->data, y->data, x->len);
}

/* The units' keys, sorted, in TopMemoryContext; they point into units. */
static UnitKey *
units_keys(ArrayType *units, int *nkeys)
{
    int16 typlen;
    bool typbyval;
    char typalign;
    Datum *elems;
    bool *nulls;
    int n, i, k = 0;
    UnitKey *keys;

    get_typlenbyvalalign(ARR_ELEMTYPE(units), &typlen, &typbyval, &typalign);
    deconstruct_array(units, ARR_ELEMTYPE(units), typlen, typbyval, typalign, &elems, &nulls, &n);
    keys = MemoryContextAlloc(TopMemoryContext, sizeof(UnitKey) * (n > 0 ? n : 1));
    for (i = 0; i < n; i++)
    {
        /* A null element equals nothing, as in = ANY. */
        if (nulls[i])
            continue;
        /* Elements of a flat array are never toasted nor compressed. */
        keys[k].len = VARSIZE_ANY_EXHDR(DatumGetPointer(elems[i]));
        keys[k].data = VARDATA_ANY(DatumGetPointer(elems[i]));
        k++;
    }
    pfree(elems);
    pfree(nulls);
    qsort(keys, k, sizeof(UnitKey), unit_key_cmp);
    *nkeys = k;
    return keys;
}

/*
 * Makes the kept units those of the current binding. The old copy is freed at once: nothing
 * of a running statement points into it (orv_bound_units() hands out copies, and the lookup
 * of orv_unit_allowed() takes no invalidation while it reads the keys).
 */
static void
ensure_units(void)
{
    bool settled;
    bool parallel = IsInParallelMode();
    Snapshot snapshot;
    int pid = MyProcPid;
    ArrayType *units;
    UnitKey *keys;
    int nkeys;

    /*
     * In parallel mode the units are those of the query's snapshot, in the leader as in its
     * workers; GetLatestSnapshot() is not to be had there anyway. The leader keeps them for
     * that snapshot only: the copy it kept before may be older than the snapshot its workers
     * read with.
     */
    if (parallel)
    {
        snapshot = GetActiveSnapshot();
        if (snapshot == NULL)
            elog(ERROR, "orv_bound_units: no active snapshot in parallel mode");
        if (cache_valid && cached_user == GetUserId() && cached_in_parallel && same_visibility(&cached_snap, snapshot))
            return;
    }
    else
    {
        if (cache_valid && cached_user == GetUserId() && !cached_in_parallel)
            return;
        snapshot = GetLatestSnapshot();
    }
    if (IsParallelWorker())
    {
        if (MyProc->lockGroupLeader == NULL || MyProc->lockGroupLeader == MyProc)
            elog(ERROR, "orv_bound_units: parallel worker without a leader");
        pid = MyProc->lockGroupLeader->pid;
    }
    units = read_units(pid, snapshot, &settled);
    keys = units_keys(units, &nkeys);
    if (cached_keys != NULL)
        pfree(cached_keys);
    if (cached_units != NULL)
        pfree(cached_units);
    cached_units = units;
    cached_keys = keys;
    cached_nkeys = nkeys;
    cached_user = GetUserId();
    cached_in_parallel = parallel;
    if (parallel)
        keep_snapshot(snapshot);
    cache_valid = settled;
}

/*
 * orv_bound_units() RETURNS varchar[]: the units the calling backend's session may reach,
 * none when it is bound to no session.
 */
Datum
orv_bound_units(PG_FUNCTION_ARGS)
{
    ArrayType *result;

    ensure_units();
    result = (ArrayType *) palloc(VARSIZE(cached_units));
    memcpy(result, cached_units, VARSIZE(cached_units));
    PG_RETURN_ARRAYTYPE_P(result);
}

/*
 * orv_unit_allowed(varchar) RETURNS boolean (strict): whether the unit is one the calling
 * backend's session may reach; the same answer as unit = ANY (orv_bound_units()) for a unit
 * that is not null, without building or copying the array.
 */
Datum
orv_unit_allowed(PG_FUNCTION_ARGS)
{
    VarChar *unit = PG_GETARG_VARCHAR_PP(0);
    UnitKey key;

    ensure_units();
    key.len = VARSIZE_ANY_EXHDR(unit);
    key.data = VARDATA_ANY(unit);
    PG_RETURN_BOOL(bsearch(&key, cached_keys, cached_nkeys, sizeof(UnitKey), unit_key_cmp) != NULL);
}

/*
 * unit = ANY (orv_bound_units()) in the planner's terms: the equality of text, which a
 * varchar column's operator family holds; the units are read when the plan runs, since a
 * plan outlives the binding it was made under.
 */
static ScalarArrayOpExpr *
equivalent_clause(Node *unit, Oid collation)
{
    Oid units_fn = LookupFuncName(list_make2(makeString("public"), makeString("orv_bound_units")), 0, NULL, true);
    ScalarArrayOpExpr *saop;
    Node *left = (Node *) copyObject(unit);

    if (!OidIsValid(units_fn))
        return NULL;
    if (exprType(left) != TEXTOID)
        left = (Node *) makeRelabelType((Expr *) left, TEXTOID, -1, collation, COERCE_IMPLICIT_CAST);
    saop = makeNode(ScalarArrayOpExpr);
    saop->opno = TextEqualOperator;
    saop->opfuncid = F_TEXTEQ;
    saop->hashfuncid = InvalidOid;
    saop->negfuncid = InvalidOid;
    saop->useOr = true;
    saop->inputcollid = collation;
    saop->args = list_make2(left, makeFuncExpr(units_fn, VARCHARARRAYOID, NIL, DEFAULT_COLLATION_OID,
                                                InvalidOid, COERCE_EXPLICIT_CALL));
    saop->location = -1;
    return saop;
}

/* The planner support of orv_unit_allowed(). */
Datum
orv_unit_allowed_support(PG_FUNCTION_ARGS)
{
    Node *rawreq = (Node *) PG_GETARG_POINTER(0);

    if (IsA(rawreq, SupportRequestSelectivity))
    {
        SupportRequestSelectivity *req = (SupportRequestSelectivity *) rawreq;
        ScalarArrayOpExpr *saop;

        if (list_length(req->args) != 1)
            PG_RETURN_POINTER(NULL);
        saop = equivalent_clause(linitial(req->args), req->inputcollid);
        if (saop == NULL)
            PG_RETURN_POINTER(NULL);
        req->selectivity = clause_selectivity(req->root, (Node *) saop, req->varRelid, req->jointype,
                                              req->sjinfo);
        PG_RETURN_POINTER(req);
    }
    if (IsA(rawreq, SupportRequestCost))
    {
        SupportRequestCost *req = (SupportRequestCost *) rawreq;

        /* A lookup in a few kept keys: about one comparison. */
        req->startup = 0;
        req->per_tuple = cpu_operator_cost;
        PG_RETURN_POINTER(req);
    }
    if (IsA(rawreq, SupportRequestIndexCondition))
    {
        SupportRequestIndexCondition *req = (SupportRequestIndexCondition *) rawreq;
        FuncExpr *call;
        ScalarArrayOpExpr *saop;

        if (!is_funcclause(req->node) || req->indexarg != 0)
            PG_RETURN_POINTER(NULL);
        call = (FuncExpr *) req->node;
        /*
         * Only an access method that searches arrays itself: the planner does not keep an
         * array condition given here out of the plain scans of the others.
         */
        if (list_length(call->args) != 1 || !req->index->amsearcharray ||
            !op_in_opfamily(TextEqualOperator, req->opfamily))
            PG_RETURN_POINTER(NULL);
        /* The index must sort by the collation the call compares with. */
        if (OidIsValid(req->indexcollation) && req->indexcollation != call->inputcollid)
            PG_RETURN_POINTER(NULL);
        saop = equivalent_clause(linitial(call->args), call->inputcollid);
        if (saop == NULL)
            PG_RETURN_POINTER(NULL);
        /* The call stays as the filter: it is cheaper per row than the array. */
        req->lossy = true;
        PG_RETURN_POINTER(list_make1(saop));
    }
    PG_RETURN_POINTER(NULL);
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
