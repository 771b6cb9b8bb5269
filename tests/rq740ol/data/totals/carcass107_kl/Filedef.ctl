Com-File\Totalcom.107 Rec-File\Total.107 APPEND
CSV LEADING CMDinHEADER 1
