-- The server's instance as the clients read it.
CREATE VIEW V$INSTANCE AS SELECT INSTANCE_NAME, HOST_NAME FROM XT_INSTANCE;
