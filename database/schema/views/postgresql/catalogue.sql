-- The server catalogue as the clients query it. A PostgreSQL trigger cannot
-- lose its function, so it is always valid; it can be disabled.
CREATE VIEW USER_OBJECTS AS
    SELECT UPPER(CAST(t.tgname AS VARCHAR)) AS OBJECT_NAME, 'TRIGGER' AS OBJECT_TYPE, 'VALID' AS STATUS
    FROM pg_trigger t WHERE NOT t.tgisinternal
    UNION ALL
    SELECT UPPER(CAST(c.relname AS VARCHAR)), CASE c.relkind WHEN 'v' THEN 'VIEW' ELSE 'TABLE' END, 'VALID'
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v');

CREATE VIEW ALL_TRIGGERS AS
    SELECT UPPER(CAST(t.tgname AS VARCHAR)) AS TRIGGER_NAME, UPPER(CAST(c.relname AS VARCHAR)) AS TABLE_NAME,
           CASE WHEN t.tgenabled = 'D' THEN 'DISABLED' ELSE 'ENABLED' END AS STATUS
    FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
    WHERE NOT t.tgisinternal;
