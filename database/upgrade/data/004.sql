-- Version 3 to 4 of the data database: the departments whose sales a
-- family's scales may hold, noted by its closings, and the question a
-- person's answer on a clearing came from (see ../../data/080_totals.sql).
-- The first closing of each family notes the departments its networks
-- link; until then a department no network links is judged by the
-- products' archive alone.
CREATE TABLE IF NOT EXISTS dati.Total_RepartoBilance (
    CodGroupScale  INTEGER NOT NULL,
    CodReparto     INTEGER NOT NULL,
    Stato          INTEGER NOT NULL DEFAULT 0,
    Carcassa       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (CodGroupScale, CodReparto)
);
ALTER TABLE dati.Total_Azzeramento ADD COLUMN Risposta TEXT;
