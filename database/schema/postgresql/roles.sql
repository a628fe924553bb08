-- The report role: report SQL (stored in report definitions, typed into the
-- report centre) runs on a connection that logs in as ward_report, which
-- holds SELECT rights only, so that no report text can write. An
-- installation whose installer may not create roles has it made by its
-- administrator (README); the rights are granted here either way.
DO '
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ''ward_report'') THEN
        BEGIN
            CREATE ROLE ward_report LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT;
        EXCEPTION WHEN insufficient_privilege THEN
            RAISE NOTICE ''the report role ward_report must be created by an administrator'';
        END;
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = ''ward_report'') THEN
        EXECUTE ''GRANT USAGE ON SCHEMA public TO ward_report'';
        EXECUTE ''GRANT SELECT ON ALL TABLES IN SCHEMA public TO ward_report'';
        -- The views are made again on every upgrade, after this file.
        EXECUTE ''ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO ward_report'';
    END IF;
END';
