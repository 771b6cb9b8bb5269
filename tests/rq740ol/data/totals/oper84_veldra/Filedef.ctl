Com-File\Totalcom.084 Rec-File\Total.084 APPEND
CSV LEADING CMDinHEADER 1 2
