-- The report role: report SQL (stored in report definitions, typed into the
-- report centre) runs on a connection that logs in as ward_report, which
-- can read and nothing else. It holds SELECT rights only; its sessions are
-- read-only and time-limited by default; and the functions that would let
-- a SELECT change the session's settings, write large objects, hold
-- advisory locks, sleep, or cancel or end a session are taken from PUBLIC
-- and given back to the working roles only (the database's owner and the
-- installing role), so that no report text can undo any of it. The server
-- lets a session cancel or end every session of its own role, and every
-- workstation's report logs in as ward_report: with those rights one report
-- could end another workstation's. ward_report is a member of no role and
-- inherits nothing, so a right that PUBLIC lacks it lacks. The client
-- refuses every report statement that is not a query, so SET is out of
-- reach too.
--
-- Creating the role, its settings and the function rights need the rights
-- of an administrator: an installer that lacks them says so in a notice,
-- and the administrator runs this file once as a superuser (README).
DO '
DECLARE
    owner_role TEXT;
    f TEXT;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ''ward_report'') THEN
        BEGIN
            CREATE ROLE ward_report LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;
        EXCEPTION WHEN insufficient_privilege THEN
            RAISE NOTICE ''the report role ward_report must be created by an administrator'';
        END;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ''ward_report'') THEN
        RETURN;
    END IF;
    EXECUTE ''GRANT USAGE ON SCHEMA public TO ward_report'';
    EXECUTE ''GRANT SELECT ON ALL TABLES IN SCHEMA public TO ward_report'';
    -- The views are made again on every upgrade, after this file.
    EXECUTE ''ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO ward_report'';
    -- Role settings are shared by every database of the server: made once.
    IF NOT EXISTS (SELECT 1 FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole
                   WHERE r.rolname = ''ward_report'' AND s.setdatabase = 0
                     AND ''default_transaction_read_only=on'' = ANY (s.setconfig)) THEN
    BEGIN
        EXECUTE ''ALTER ROLE ward_report SET default_transaction_read_only = on'';
        EXECUTE ''ALTER ROLE ward_report SET statement_timeout = 120000'';
        EXECUTE ''ALTER ROLE ward_report SET lock_timeout = 5000'';
        EXECUTE ''ALTER ROLE ward_report SET idle_in_transaction_session_timeout = 300000'';
    EXCEPTION WHEN insufficient_privilege THEN
        RAISE NOTICE ''the settings of ward_report must be made by an administrator'';
    END;
    END IF;
    SELECT pg_get_userbyid(datdba) INTO owner_role FROM pg_database WHERE datname = current_database();
    FOR f IN
        SELECT p.oid::regprocedure::text FROM pg_proc p
        WHERE p.pronamespace = ''pg_catalog''::regnamespace
          AND (p.proname IN (''set_config'', ''pg_sleep'', ''pg_sleep_for'', ''pg_sleep_until'', ''lo_create'',
                             ''lo_creat'', ''lo_import'', ''lo_export'', ''lo_from_bytea'', ''lo_put'', ''lowrite'',
                             ''lo_open'', ''lo_unlink'', ''lo_truncate'', ''lo_truncate64'', ''pg_notify'',
                             ''pg_cancel_backend'', ''pg_terminate_backend'')
               OR p.proname LIKE ''pg\_advisory\_%'' OR p.proname LIKE ''pg\_try\_advisory\_%'')
    LOOP
        BEGIN
            EXECUTE ''REVOKE EXECUTE ON FUNCTION '' || f || '' FROM PUBLIC'';
            EXECUTE ''GRANT EXECUTE ON FUNCTION '' || f || '' TO '' || quote_ident(owner_role);
            IF current_user <> owner_role THEN
                EXECUTE ''GRANT EXECUTE ON FUNCTION '' || f || '' TO '' || quote_ident(current_user);
            END IF;
        EXCEPTION WHEN insufficient_privilege THEN
            RAISE NOTICE ''the right to run % must be taken from PUBLIC by an administrator'', f;
        END;
    END LOOP;
END';
