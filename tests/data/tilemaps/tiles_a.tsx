<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="a" tilewidth="16" tileheight="16" tilecount="32" columns="8">
 <properties>
  <property name="kind" value="ground"/>
 </properties>
 <image source="tiles_a.png" width="128" height="64"/>
 <tile id="3">
  <properties>
   <property name="solid" type="bool" value="true"/>
   <property name="cost" type="int" value="7"/>
  </properties>
 </tile>
 <tile id="8">
  <animation>
   <frame tileid="8" duration="100"/>
   <frame tileid="9" duration="150"/>
   <frame tileid="10" duration="200"/>
  </animation>
 </tile>
</tileset>
