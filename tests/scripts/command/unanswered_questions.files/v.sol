an earlier solution
