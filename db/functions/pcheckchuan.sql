-- Checks the server's reference data for working year PNAM: the fixed catalog rows every
-- installation carries and wear rates for the year. PCNNSTR names the client's reference
-- file; it is never opened here, since a path a client sends must not reach the server's
-- file system. Raises an error listing what is missing; returns 0 when all is present.
CREATE OR REPLACE FUNCTION pcheckchuan(pnam integer, pcnnstr varchar) RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    missing text[] := '{}';
BEGIN
    IF NOT EXISTS (SELECT 1 FROM dmcdanh WHERE ma_hieu = '045') THEN
        missing := missing || 'DMCDANH 045'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM dmlts WHERE chitiet = 'C') THEN
        missing := missing || 'DMLTS'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM dmld WHERE ma_hieu = '001') THEN
        missing := missing || 'DMLD'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM baocao) THEN
        missing := missing || 'BAOCAO'::text;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM tlhm WHERE nam <= pnam) THEN
        missing := missing || ('TLHM ' || coalesce(pnam::text, ''))::text;
    END IF;
    IF cardinality(missing) > 0 THEN
        RAISE EXCEPTION 'Dữ liệu mẫu thiếu: %', array_to_string(missing, ', ');
    END IF;
    RETURN 0;
END $$;

REVOKE ALL ON FUNCTION pcheckchuan(integer, varchar) FROM PUBLIC, orvakez_app;
GRANT EXECUTE ON FUNCTION pcheckchuan(integer, varchar) TO PUBLIC, orvakez_app;
