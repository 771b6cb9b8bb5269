Com-File\Totalcom.078 Rec-File\Total.078 APPEND
CSV LEADING CMDinHEADER 1
