-- Working copy of the import configuration being used: the rows of one
-- configuration, plus the value cut from the line being imported.
CREATE TABLE TabImportPluTmp AS
    SELECT *, CAST(NULL AS TEXT) AS ValImport FROM dati.TabImportPlu WHERE 0;
