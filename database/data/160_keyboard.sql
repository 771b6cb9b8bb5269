-- Scale keyboard layouts: one row per key position of a configuration, which
-- is named by its keyboard type and name.
CREATE TABLE TabTastiera (
    TipoTast     INTEGER NOT NULL,
    NomeConfig   TEXT NOT NULL COLLATE NOCASE,
    KeyPos       INTEGER NOT NULL,
    KeyFn        TEXT,
    NumPlu       INTEGER DEFAULT 0,
    NumOper      INTEGER DEFAULT 0,
    NumTara      INTEGER DEFAULT 0,
    NumRep       INTEGER DEFAULT 0,
    CodPannello  INTEGER DEFAULT 0,
    PRIMARY KEY (TipoTast, NomeConfig, KeyPos)
);
