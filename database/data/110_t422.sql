-- T422 weight-range tables: one row per range, numbered from 1 within its
-- table. Each range stands for its sub-product row of Plu (code from 900000,
-- customer 0). A range and its sub-product are created in one transaction,
-- so the reference is checked at its commit.
CREATE TABLE TabPeso (
    CodTabPeso   INTEGER NOT NULL,
    Progr        INTEGER NOT NULL,
    CodReparto   INTEGER,
    CodPlu       INTEGER,
    CodCustomer  INTEGER DEFAULT 0,
    da           REAL DEFAULT 0,   -- grams
    a            REAL DEFAULT 0,   -- grams
    LastEdit     TEXT,
    PRIMARY KEY (CodTabPeso, Progr),
    FOREIGN KEY (CodReparto, CodPlu, CodCustomer)
        REFERENCES Plu (CodReparto, CodPlu, CodCustomer) DEFERRABLE INITIALLY DEFERRED
);
-- The range of a sub-product, as the product send looks it up.
CREATE INDEX TabPesoSubPlu ON TabPeso (CodReparto, CodPlu, CodCustomer);
-- The product send looks for the products to delete, the customer variants
-- and the sub-products of a department: through these it reads those alone,
-- not every product of the department.
CREATE INDEX PluToDelete ON Plu (CodReparto, CodPlu, CodCustomer) WHERE fAttivo = 1;
CREATE INDEX PluVariant ON Plu (CodReparto, CodPlu, CodCustomer) WHERE CodCustomer <> 0;
CREATE INDEX PluSubPlu ON Plu (CodReparto, CodPlu, CodCustomer) WHERE fSubPlu <> 0;
-- The departments whose full product send has been prepared and not yet
-- marked sent: every live product of one counts as changed until the send
-- ends well. Left by a program stopped during a send, a row is turned into
-- pending products when the data database is next opened.
CREATE TABLE T422FullSend (
    CodReparto   INTEGER PRIMARY KEY
);
