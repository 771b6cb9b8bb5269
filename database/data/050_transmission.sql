-- Transmission log: rows are only appended, and removed all at once.
CREATE TABLE ErrorLog (
    IdErrorLog  INTEGER PRIMARY KEY,
    IdDate      TEXT,               -- "yyyy-MM-dd HH:mm:ss"
    Error       INTEGER DEFAULT 0,
    Command     TEXT,
    Message     TEXT
);
-- The errors of a transmission: those logged since it started.
CREATE INDEX ErrorLog_Errori ON ErrorLog (IdDate) WHERE Error <> 0;
