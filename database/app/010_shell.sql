-- Shell tables of the application database.

-- Scale models that the driver supports; the driver list "drivers.def" only
-- adds models. Model names are compared whatever their letter case.
CREATE TABLE Services (
    CodTipoScale   INTEGER NOT NULL PRIMARY KEY,
    DesTipoScale   TEXT COLLATE NOCASE,
    Driver         TEXT,
    CodGroupScale  INTEGER DEFAULT 0,  -- ScaleFamily
    IsSubRep       INTEGER DEFAULT 0
);

-- Grantable functions, one per menu right. The codes run 0, 1, 2 ... without
-- gaps: the users window takes a function's code as its position in the list.
CREATE TABLE Funzione (
    CodFunzione  INTEGER NOT NULL PRIMARY KEY,
    DesFunzione  TEXT,
    ChiaveMenu   TEXT NOT NULL UNIQUE COLLATE NOCASE  -- control name of the menu item
);

-- Lines of one user command while it is edited or run.
CREATE TABLE CommandDTTmp (
    CodRiga  INTEGER DEFAULT 0,
    DesRiga  TEXT
);
