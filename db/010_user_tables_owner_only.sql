-- The user and rights tables are written only by the query service under the owner role,
-- after it has checked the administrator rules; the application role (clients' own SQL)
-- keeps reading them.
REVOKE INSERT, UPDATE, DELETE ON users, umenu FROM orvakez_app;
