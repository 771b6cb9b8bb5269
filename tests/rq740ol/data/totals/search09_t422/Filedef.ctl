Com-File\SearchCom.009 Rec-File\Search.009 APPEND
CSV NO CMDinRECORD 4
