* The same line on standard input is refused as well.
TIME                                                                         12345
TIME
