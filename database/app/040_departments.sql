-- Scale families, delivered with the database. NumGroupScale is the number
-- the family's driver files use for all of its departments.
CREATE TABLE GroupScale (
    CodGroupScale  INTEGER NOT NULL PRIMARY KEY,  -- ScaleFamily
    DesGroupScale  TEXT,
    fSubReparto    INTEGER DEFAULT 0,
    NumGroupScale  INTEGER DEFAULT 0
);
