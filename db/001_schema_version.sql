-- Base of the schema: the sequence every record identifier comes from.
CREATE SEQUENCE IF NOT EXISTS g_id START WITH 1000 INCREMENT BY 1;
