-- The server catalogue as the clients query it. SQLite keeps no state for a
-- trigger: every trigger it holds is valid and enabled.
CREATE VIEW USER_OBJECTS AS
    SELECT UPPER(name) AS OBJECT_NAME, UPPER(type) AS OBJECT_TYPE, 'VALID' AS STATUS
    FROM sqlite_master;

CREATE VIEW ALL_TRIGGERS AS
    SELECT UPPER(name) AS TRIGGER_NAME, UPPER(tbl_name) AS TABLE_NAME, 'ENABLED' AS STATUS
    FROM sqlite_master WHERE type = 'trigger';
